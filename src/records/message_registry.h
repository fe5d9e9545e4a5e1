// Creator registry: makes a message of a given id through the creator registered for it.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_RECORDS_MESSAGE_REGISTRY_H
#define PELMOR_RECORDS_MESSAGE_REGISTRY_H

#include "records/message.h"

#include <map>
#include <new>

namespace pelmor {
namespace Fwk {

/// Makes new objects of some class derived from Base.
template <class Base>
class AbstractCreator
{
public:
    /// A new object, owned by the caller; null when it cannot be allocated.
    virtual Base* create() = 0;

protected:
    AbstractCreator() = default;
    // Creators are never deleted through this interface.
    ~AbstractCreator() = default;
};

/// The process-wide map from message id to creator. It is created on first use, holds the
/// creators of SolutionMessage (74) and RangeMeasMessage (72) from then on, and is never freed.
/// It does not own the creators. Its members lock it, so threads may use it at the same time.
class CreatorRegistry
{
public:
    /// The registry; the first call creates it and registers the built-in message creators.
    static CreatorRegistry& instance();

    /// Registers creator under id; false, with the first creator kept, when id is present.
    bool add(const int& id, AbstractCreator<Message>* creator);
    /// The creator registered under id; null when none is.
    AbstractCreator<Message>* find(int id) const;
    /// A copy of all entries, by id.
    std::map<int, AbstractCreator<Message>*> entries() const;

    CreatorRegistry(const CreatorRegistry&) = delete;
    CreatorRegistry& operator=(const CreatorRegistry&) = delete;

private:
    CreatorRegistry() = default;
    ~CreatorRegistry() = default;

    std::map<int, AbstractCreator<Message>*> creators_;
};

/// Creator of T (a Message with the constant T::MESSAGE_ID), registering itself under that id.
template <typename Id, class T, class Base>
class Creator : public AbstractCreator<Base>
{
public:
    /// Registers (T::MESSAGE_ID, this).
    Creator() { CreatorRegistry::instance().add(static_cast<Id>(T::MESSAGE_ID), this); }
    /// A new T made by its default constructor; null when it cannot be allocated.
    Base* create() override { return new (std::nothrow) T(); }

protected:
    ~Creator() = default;
};

/// The registrar of a message class: a Creator that registers its id once more (which changes
/// nothing, the id being present).
template <class T>
class MsgCreator : public Creator<int, T, Message>
{
public:
    /// Registers (T::MESSAGE_ID, this) through Creator, then again.
    MsgCreator() { CreatorRegistry::instance().add(T::MESSAGE_ID, this); }
    /// A new T made by its default constructor; null when it cannot be allocated.
    Message* create() override { return new (std::nothrow) T(); }
};

}  // namespace Fwk
}  // namespace pelmor

#endif  // PELMOR_RECORDS_MESSAGE_REGISTRY_H
