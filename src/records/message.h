// Message base: kind and free texts (CSysMsg), header, time tag and the message file record.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_RECORDS_MESSAGE_H
#define PELMOR_RECORDS_MESSAGE_H

#include "time/precise_time.h"
#include "time/serializable.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace pelmor {

/// Kind of a message.
enum MsgKind : std::int32_t {
    INVALID_MSG = 0,
    COMMAND_MSG = 1,
    DATA_MSG = 2,
};

/// Kind and two free texts shared by every message.
class CSysMsg
{
public:
    /// Length of each text field, terminator included.
    static constexpr std::size_t TEXT_SIZE = 64;

    /// Kind DATA_MSG, both texts empty.
    CSysMsg();
    /// Copies the kind and both texts.
    CSysMsg(const CSysMsg& other) = default;
    /// Copies the kind and both texts.
    CSysMsg& operator=(const CSysMsg& other) = default;
    virtual ~CSysMsg() = default;

    /// Message id.
    virtual int getId() const = 0;

    /// The kind: INVALID_MSG, COMMAND_MSG or DATA_MSG.
    MsgKind getKind() const { return kind; }
    /// Sets the kind; a value other than 0, 1 or 2 gives INVALID_MSG.
    void setKind(int value);
    /// Sets the kind from its name, in any letter case; an unknown name gives INVALID_MSG.
    void setKind(const std::string& text);
    /// Upper-cases text in place and returns the kind of that name; INVALID_MSG when none.
    static MsgKind kindFromText(std::string& text);
    /// Name of the kind ("INVALID_MSG", "COMMAND_MSG", "DATA_MSG").
    const char* kindName() const;

    /// Copies text (at most 63 characters, then a terminator); null gives an empty text.
    void setTextA(const char* text);
    /// Copies text (at most 63 characters, then a terminator); null gives an empty text.
    void setTextB(const char* text);
    /// The first free text.
    const char* getTextA() const { return textA; }
    /// The second free text.
    const char* getTextB() const { return textB; }

protected:
    MsgKind kind;
    char textA[TEXT_SIZE];
    char textB[TEXT_SIZE];
};

/// Id and body length of a message; the head of the message file record.
struct MsgHeader
{
    std::int32_t id = 0;
    std::uint32_t size = 0;  ///< body length [bytes]
};

/// Base of the messages. The body of a message is its serialised form (its own serialize); the
/// kind, the texts, the full name, the header and the time tag are not part of it. In a file a
/// message is the record: id (4 bytes LE), size (4 bytes LE), body.
class Message : public CSysMsg, public Serializable, public Definable
{
public:
    /// Length of the full-name text, terminator included.
    static constexpr std::size_t FULL_NAME_SIZE = 64;

    /// Kind DATA_MSG, empty texts and full name, id -1, size 0, time tag 0 s of week 0.
    Message();
    /// Copies kind, texts, full name, header and time tag.
    Message(const Message& other);
    /// Copies kind, texts, full name, header and time tag.
    Message& operator=(const Message& other);
    ~Message() override = default;

    /// header.id.
    int getId() const override { return header.id; }

    /// A new heap copy of the message, owned by the caller; null when it cannot be allocated.
    virtual Message* clone() const = 0;
    /// Sets header.size to the serialised length and returns it.
    virtual std::uint32_t computeSize() = 0;
    /// Reserved: an empty text.
    virtual std::string reservedText1() const;
    /// Reserved: an empty text.
    virtual std::string reservedText2() const;
    /// Reserved: 0.
    virtual int reservedOp1(int value);
    /// Reserved: 0.
    virtual int reservedOp2(int value);
    /// Reserved: 0.
    virtual int reservedFileOp(std::FILE* file);
    /// Reads a body of header.size bytes from the file and loads the message from it. 1 when the
    /// whole body was read and its contents fill exactly that length; else 0, with the message
    /// unchanged (the bytes are consumed all the same). Nothing is read when header.size is 0.
    virtual int readBody(std::FILE* file);
    /// Writes the record: header (with the size computeSize gives now) and body, then flushes.
    /// 1 when everything was written, else 0 (also for an empty body). text is not used.
    virtual int write(std::FILE* file, std::string text);
    /// Loads the message from body (when given) and takes the id from header (when given), then
    /// computeSize. With a header, the body is read within header->size bytes and refused
    /// (false, message unchanged) unless its contents fill exactly that length; without one the
    /// body must be a complete serialised form of a length the message fixes (a message whose
    /// body gives its own length bounds it by header.size instead).
    virtual bool setFromBuffer(const MsgHeader* header, const void* body);
    /// A new byte array (new[], release with delete[]) holding the body, header.size bytes after
    /// computeSize; null when it cannot be allocated or the message cannot be stored.
    virtual char* toBuffer();
    /// Clears the full name and loads every serialised field from zero bytes; header.size is the
    /// length measured before the clearing. The time tag is left to the message's own load.
    virtual void reset();
    /// The short name of the message, a constant text.
    virtual const char* getName() const = 0;
    /// Builds the full name "<kind name>.<short name>" ("BAD.MESSAGE" without a short name).
    virtual const char* getFullName();

    MsgHeader header;     ///< id and body length; id -1 until the message's class sets it
    GpsWeekTime timeTag;  ///< GPS time of the message

protected:
    /// The body length that the contents of body give, reading at most available bytes; 0 when
    /// available is too short to tell. Here: the serialised length of the message as it is.
    virtual std::size_t bodyLength(const void* body, std::size_t available);
    /// Loads the message from a body of size bytes (bounded) or from a trusted complete body
    /// (not bounded, size ignored); refused, with nothing changed, when bounded and the contents
    /// do not fill exactly size bytes. Ends with computeSize when loaded.
    bool loadBody(const void* body, std::size_t size, bool bounded);

    char fullName[FULL_NAME_SIZE];
};

/// Marks a cursor failed, so that a record refuses a body too short for it before loading any
/// field (a load then changes nothing); no-op for a null cursor.
void failCursor(ByteCursor* cursor);

}  // namespace pelmor

#endif  // PELMOR_RECORDS_MESSAGE_H
