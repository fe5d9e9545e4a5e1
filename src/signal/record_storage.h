// Record storage of the external sets: an owned vector or caller storage of a fixed room.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SIGNAL_RECORD_STORAGE_H
#define PELMOR_SIGNAL_RECORD_STORAGE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace pelmor {

/// Up to 255 records, either owned (sized with `resize`) or in caller storage of a fixed room,
/// which it never writes beyond. Not copyable: the owner decides how copies treat the storage.
template <typename Record>
class RecordStorage
{
public:
    /// Room of an owning store; the count is 8 bits wide.
    static constexpr std::size_t MAX_RECORDS = std::numeric_limits<std::uint8_t>::max();

    /// An empty owning store.
    RecordStorage() = default;
    RecordStorage(const RecordStorage&) = delete;
    RecordStorage& operator=(const RecordStorage&) = delete;

    /// Switches to caller storage of `room` records (null storage: owning); the count becomes 0.
    void attach(Record* storage, std::size_t room)
    {
        owned_.clear();
        owned_.shrink_to_fit();
        storage_ = storage;
        room_ = storage != nullptr ? room : 0;
        owns_ = storage == nullptr;
        count_ = 0;
    }

    /// Number of records.
    std::uint8_t count() const { return count_; }
    /// True when the records are owned.
    bool owns() const { return owns_; }
    /// The records (null when there are none and no storage).
    Record* data() { return owns_ ? (owned_.empty() ? nullptr : owned_.data()) : storage_; }
    const Record* data() const
    {
        return owns_ ? (owned_.empty() ? nullptr : owned_.data()) : storage_;
    }
    /// 255 when owning, the storage's room (at most 255) otherwise.
    std::size_t room() const { return owns_ ? MAX_RECORDS : std::min(room_, MAX_RECORDS); }

    /// Sets the count, at most the room (new records value-initialised when owning); returns
    /// the count taken.
    std::uint8_t resize(std::size_t n)
    {
        const std::size_t taken = std::min(n, room());
        if (owns_) {
            owned_.resize(taken);
        }
        count_ = static_cast<std::uint8_t>(taken);
        return count_;
    }

    /// Copies source's records; caller storage takes at most its room and the rest of a larger
    /// source is left out. Owning and storage stay as they are.
    void assign(const RecordStorage& source)
    {
        const std::size_t n = std::min<std::size_t>(source.count_, room());
        const Record* from = source.data();
        if (owns_) {
            owned_.assign(from, from + n);
        } else {
            std::copy(from, from + n, storage_);
        }
        count_ = static_cast<std::uint8_t>(n);
    }

private:
    std::uint8_t count_ = 0;
    bool owns_ = true;
    std::vector<Record> owned_;
    Record* storage_ = nullptr;
    std::size_t room_ = 0;
};

}  // namespace pelmor

#endif  // PELMOR_SIGNAL_RECORD_STORAGE_H
