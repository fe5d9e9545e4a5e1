// The record description builder: RecordDef, FieldDef, EnumTag and the description XML writer.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_TIME_RECORD_DEF_H
#define PELMOR_TIME_RECORD_DEF_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelmor {

/// Type code of a description entry; codes 1 to 8 are integers, 9 and 10 floating types.
enum FieldType : int {
    FIELD_U8 = 1,
    FIELD_U16 = 2,
    FIELD_U32 = 3,
    FIELD_U64 = 4,
    FIELD_S8 = 5,
    FIELD_S16 = 6,
    FIELD_S32 = 7,
    FIELD_S64 = 8,
    FIELD_FLOAT = 9,
    FIELD_DOUBLE = 10,
    /// Opens a struct when the entry has a name, closes the innermost open one when it has none.
    FIELD_STRUCT = 11,
};

/// Display flags of an entry (bits).
enum FieldFlags : std::uint32_t {
    FLAG_SHOW_SIGN = 1,
    FLAG_HEX = 2,
    FLAG_SCIENTIFIC = 4,
    FLAG_RIGHT_JUST = 8,
    FLAG_STRING = 16,
};

/// A named value of an integer field.
struct EnumTag
{
    /// A tag of the given name and value.
    EnumTag(const char* name, int value);

    std::string name;
    std::int32_t value;
};

/// One entry of a record description. Texts are absent (std::nullopt) unless given non-empty.
struct FieldDef
{
    /// An entry; nested, when given, is a nested record's complete description text (copied).
    /// arraySize below 2 means a scalar (1).
    FieldDef(const char* name,
             int type,
             const std::string* nested,
             int arraySize,
             const char* arraySizeName,
             const char* units,
             const char* description);

    std::optional<std::string> name;  ///< absent only in a struct end marker
    std::int32_t type;                ///< FieldType code
    std::int32_t arraySize = 1;       ///< element count, or the maximum when arraySizeName is set
    std::optional<std::string> arraySizeName;  ///< field holding the element count
    std::optional<std::string> units;
    std::optional<std::string> description;
    std::int32_t lastEnumValue = -1;  ///< value of the last tag added
    std::vector<EnumTag> enumTags;    ///< in the order added
    std::int32_t width = 0;           ///< 0 = none
    std::int32_t precision = 0;       ///< 0 = none
    char padChar = 0;                 ///< 0 = none
    std::uint32_t flags = 0;          ///< FieldFlags; 0 = none
    std::optional<std::string> nested;
};

/// One record's description: name, id, version, optional description and the entries in the
/// order added. writeXml turns it into the record description XML.
class RecordDef
{
public:
    /// A record without entries; name is required, description may be null (then it has none;
    /// an empty one is kept and written as an empty element).
    RecordDef(const char* name, int id, float version, const char* description);

    /// Appends a plain field of type 1 to 10.
    void addField(const char* name,
                  int type,
                  int arraySize,
                  const char* arraySizeName,
                  const char* units,
                  const char* description);
    /// Opens a group of fields that repeats as a unit; the members follow, then endStruct(false).
    void beginStruct(const char* name,
                     int arraySize,
                     const char* arraySizeName,
                     const char* description);
    /// Appends a member record with a copy of its description text and closes it at once.
    /// Without a nested text nothing is appended.
    void addStruct(const char* name,
                   const std::string* nested,
                   int arraySize,
                   const char* arraySizeName,
                   const char* description);
    /// Closes the innermost open struct (nested: it carried a nested text); nothing when none is
    /// open.
    void endStruct(bool nested);

    /// Adds a tag with the last tag's value + 1 to the last entry; false unless it is an integer.
    bool addEnumTag(const char* name);
    /// Adds a tag with the given value to the last entry; false unless it is an integer.
    bool addEnumTag(const char* name, int value);
    /// Display precision of the last entry; false unless it is float or double.
    bool setPrecision(int precision);
    /// Display width of the last entry; false only when there is no entry.
    bool setWidth(int width);
    /// Pad character of the last entry; false unless printable (space to tilde).
    bool setPadChar(char padChar);
    /// Display flags of the last entry (replacing earlier ones); false when they do not fit its
    /// type: String needs a u8 or s8 array, not with ShowSign; Hex an integer; Scientific a float.
    bool setFlags(std::uint32_t flags);

    /// True unless the type is float, double or a struct marker.
    static bool isIntegerType(int type);
    /// True for float and double.
    static bool isFloatType(int type);

    /// Appends the record description XML to out; false, with nothing appended, while a struct is
    /// open or when there is no entry.
    bool writeXml(std::string& out) const;
    /// Appends depth tabs, text and a newline to out.
    static void writeLine(const char* text, int depth, std::string& out);

    /// The entries in the order added.
    const std::vector<FieldDef>& fields() const { return fields_; }
    /// Structs opened and not yet closed.
    int depth() const { return depth_; }

private:
    static void writeLine(const std::string& text, int depth, std::string& out);
    static void writeArrayLines(const FieldDef& f, int depth, std::string& out);

    std::string name_;
    std::int32_t id_;
    float version_;
    std::optional<std::string> description_;
    std::vector<FieldDef> fields_;
    std::int32_t depth_ = 0;
};

}  // namespace pelmor

#endif  // PELMOR_TIME_RECORD_DEF_H
