// The record description builder and its XML writer.
// SPDX-License-Identifier: MIT
#include "time/record_def.h"

#include "platform/c_numbers.h"

namespace pelmor {

namespace {

std::optional<std::string> optionalText(const char* text)
{
    if (text == nullptr || text[0] == '\0') {
        return std::nullopt;
    }
    return std::string(text);
}

const char* typeName(int type)
{
    static const char* const NAMES[] = {"",    "u8",  "u16", "u32",   "u64",   "s8",
                                        "s16", "s32", "s64", "float", "double"};
    if (type < 1 || type > 10) {
        return "";
    }
    return NAMES[type];
}

std::string flagsText(std::uint32_t flags)
{
    static const char* const NAMES[] = {"ShowSign", "Hex", "Scientific", "RightJust", "String"};
    std::string text;
    for (unsigned bit = 0; bit < 5; ++bit) {
        if ((flags & (1u << bit)) != 0) {
            if (!text.empty()) {
                text += '|';
            }
            text += NAMES[bit];
        }
    }
    return text;
}

std::string element(const char* tag, const std::string& value)
{
    return std::string("<") + tag + ">" + value + "</" + tag + ">";
}

std::string element(const char* tag, long long value)
{
    return element(tag, std::to_string(value));
}

}  // namespace

EnumTag::EnumTag(const char* tagName, int tagValue)
    : name(tagName == nullptr ? "" : tagName), value(tagValue)
{}

FieldDef::FieldDef(const char* fieldName,
                   int fieldType,
                   const std::string* nestedText,
                   int fieldArraySize,
                   const char* fieldArraySizeName,
                   const char* fieldUnits,
                   const char* fieldDescription)
    : name(optionalText(fieldName)),
      type(fieldType),
      arraySize(fieldArraySize > 1 ? fieldArraySize : 1),
      arraySizeName(optionalText(fieldArraySizeName)),
      units(optionalText(fieldUnits)),
      description(optionalText(fieldDescription))
{
    if (nestedText != nullptr) {
        nested = *nestedText;
    }
}

RecordDef::RecordDef(const char* name, int id, float version, const char* description)
    : name_(name == nullptr ? "" : name), id_(id), version_(version)
{
    if (description != nullptr) {
        description_ = std::string(description);
    }
}

void RecordDef::addField(const char* name,
                         int type,
                         int arraySize,
                         const char* arraySizeName,
                         const char* units,
                         const char* description)
{
    fields_.emplace_back(name, type, nullptr, arraySize, arraySizeName, units, description);
}

void RecordDef::beginStruct(const char* name,
                            int arraySize,
                            const char* arraySizeName,
                            const char* description)
{
    fields_.emplace_back(name, FIELD_STRUCT, nullptr, arraySize, arraySizeName, nullptr,
                         description);
    ++depth_;
}

void RecordDef::addStruct(const char* name,
                          const std::string* nested,
                          int arraySize,
                          const char* arraySizeName,
                          const char* description)
{
    // Without the nested text the writer would open a group whose "</Fields>" never comes.
    if (nested == nullptr) {
        return;
    }
    fields_.emplace_back(name, FIELD_STRUCT, nested, arraySize, arraySizeName, nullptr,
                         description);
    ++depth_;
    endStruct(true);
}

void RecordDef::endStruct(bool nested)
{
    if (depth_ <= 0) {
        return;
    }
    fields_.emplace_back(nullptr, FIELD_STRUCT, nullptr, nested ? 2 : 1, nullptr, nullptr, nullptr);
    --depth_;
}

bool RecordDef::addEnumTag(const char* name)
{
    if (fields_.empty() || !isIntegerType(fields_.back().type)) {
        return false;
    }
    FieldDef& f = fields_.back();
    // Wraps like the 32-bit value it is rather than overflowing.
    f.lastEnumValue = static_cast<std::int32_t>(static_cast<std::uint32_t>(f.lastEnumValue) + 1u);
    f.enumTags.emplace_back(name, f.lastEnumValue);
    return true;
}

bool RecordDef::addEnumTag(const char* name, int value)
{
    if (fields_.empty() || !isIntegerType(fields_.back().type)) {
        return false;
    }
    FieldDef& f = fields_.back();
    f.enumTags.emplace_back(name, value);
    f.lastEnumValue = value;
    return true;
}

bool RecordDef::setPrecision(int precision)
{
    if (fields_.empty() || !isFloatType(fields_.back().type)) {
        return false;
    }
    fields_.back().precision = precision;
    return true;
}

bool RecordDef::setWidth(int width)
{
    if (fields_.empty()) {
        return false;
    }
    fields_.back().width = width;
    return true;
}

bool RecordDef::setPadChar(char padChar)
{
    if (fields_.empty() || padChar < ' ' || padChar > '~') {
        return false;
    }
    fields_.back().padChar = padChar;
    return true;
}

bool RecordDef::setFlags(std::uint32_t flags)
{
    if (fields_.empty()) {
        return false;
    }
    FieldDef& f = fields_.back();
    const bool isString = (flags & FLAG_STRING) != 0;
    if (isString && ((f.type != FIELD_U8 && f.type != FIELD_S8) || f.arraySize < 2)) {
        return false;
    }
    if (isString && (flags & FLAG_SHOW_SIGN) != 0) {
        return false;
    }
    if ((flags & FLAG_HEX) != 0 && !isIntegerType(f.type)) {
        return false;
    }
    if ((flags & FLAG_SCIENTIFIC) != 0 && !isFloatType(f.type)) {
        return false;
    }
    f.flags = flags;
    return true;
}

bool RecordDef::isIntegerType(int type)
{
    return type != FIELD_FLOAT && type != FIELD_DOUBLE && type != FIELD_STRUCT;
}

bool RecordDef::isFloatType(int type)
{
    return type == FIELD_FLOAT || type == FIELD_DOUBLE;
}

void RecordDef::writeLine(const char* text, int depth, std::string& out)
{
    for (int i = 0; i < depth; ++i) {
        out += '\t';
    }
    if (text != nullptr) {
        out += text;
    }
    out += '\n';
}

void RecordDef::writeLine(const std::string& text, int depth, std::string& out)
{
    writeLine(text.c_str(), depth, out);
}

void RecordDef::writeArrayLines(const FieldDef& f, int depth, std::string& out)
{
    if (f.arraySize <= 1) {
        return;
    }
    if (f.arraySizeName) {
        writeLine(element("ArraySize", *f.arraySizeName), depth, out);
        writeLine(element("ArrayMaxSize", f.arraySize), depth, out);
    } else {
        writeLine(element("ArraySize", f.arraySize), depth, out);
    }
}

bool RecordDef::writeXml(std::string& out) const
{
    if (depth_ != 0 || fields_.empty()) {
        return false;
    }
    std::string xml;
    int d = 0;
    writeLine("<Record>", d, xml);
    d = 1;
    writeLine(element("Name", name_), d, xml);
    writeLine(element("Id", id_), d, xml);
    if (description_) {
        writeLine(element("Description", *description_), d, xml);
    }
    char version[64];
    snprintfC(version, sizeof version, "%.2f", static_cast<double>(version_));
    writeLine(element("Version", std::string(version)), d, xml);
    writeLine("<Fields>", d, xml);
    d = 2;

    for (const FieldDef& f : fields_) {
        if (f.type == FIELD_STRUCT && !f.name) {
            // arraySize 2 marks the end of a nested record, which brings its own "</Fields>".
            if (f.arraySize == 1) {
                --d;
                writeLine("</Fields>", d, xml);
            }
            --d;
            writeLine("</Struct>", d, xml);
        } else if (f.type == FIELD_STRUCT) {
            writeLine("<Struct>", d, xml);
            ++d;
            writeLine(element("Name", *f.name), d, xml);
            writeArrayLines(f, d, xml);
            if (f.description) {
                writeLine(element("Description", *f.description), d, xml);
            }
            if (!f.nested) {
                writeLine("<Fields>", d, xml);
                ++d;
            } else if (f.nested->empty()) {
                writeLine("", d, xml);
            } else {
                const std::string& text = *f.nested;
                std::string::size_type start = 0;
                while (start < text.size()) {
                    std::string::size_type end = text.find('\n', start);
                    if (end == std::string::npos) {
                        end = text.size();
                    }
                    writeLine(text.substr(start, end - start), d, xml);
                    start = end + 1;
                }
            }
        } else {
            writeLine("<Field>", d, xml);
            ++d;
            writeLine(element("Name", f.name.value_or("")), d, xml);
            writeLine(element("Type", std::string(typeName(f.type))), d, xml);
            writeArrayLines(f, d, xml);
            long long previous = -1;
            for (const EnumTag& tag : f.enumTags) {
                if (tag.value == previous + 1) {
                    writeLine(element("EnumTag", tag.name), d, xml);
                } else {
                    writeLine(element("EnumTag", tag.name + "=" + std::to_string(tag.value)), d,
                              xml);
                }
                previous = tag.value;
            }
            if (f.width != 0) {
                writeLine(element("Width", f.width), d, xml);
            }
            if (f.precision != 0) {
                writeLine(element("Precision", f.precision), d, xml);
            }
            if (f.padChar != 0) {
                writeLine(element("PadChar", std::string(1, f.padChar)), d, xml);
            }
            if (f.flags != 0) {
                writeLine(element("Flags", flagsText(f.flags)), d, xml);
            }
            if (f.units) {
                writeLine(element("Units", *f.units), d, xml);
            }
            if (f.description) {
                writeLine(element("Description", *f.description), d, xml);
            }
            --d;
            writeLine("</Field>", d, xml);
        }
    }
    --d;
    writeLine("</Fields>", d, xml);
    --d;
    writeLine("</Record>", d, xml);
    out += xml;
    return true;
}

}  // namespace pelmor
