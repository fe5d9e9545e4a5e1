// Tests of the record description builder and its XML.
// SPDX-License-Identifier: MIT
#include "time/record_def.h"

#include "time/rcvr_tagged_time.h"
#include "time/tow.h"

#include <gtest/gtest.h>

#include <memory>

namespace pelmor {
namespace {

// Checks the XML that a record description writes, from complete time records down to single
// lines. A test adds entries to a RecordDef, sets details that apply to the entry added last, and
// then compares the text, either whole or by a fragment that includes its tabs and newlines.
// Setters answer false when a detail does not fit the entry, and writing is refused while the
// description is incomplete. This helper reports a failed write but still returns, so the caller's
// own comparison runs too.
std::string xmlOf(const RecordDef& def)
{
    std::string out;
    EXPECT_TRUE(def.writeXml(out));
    return out;
}

std::string defineText(Definable& record)
{
    // The caller owns the string that define returns; the unique_ptr frees it after the text has
    // been copied out. A null result becomes a marker text, so it shows as a plain mismatch
    // instead of a crash.
    const std::unique_ptr<std::string> text(record.define());
    return text ? *text : std::string("<null>");
}

// Compared character by character, so the tabs and the last newline in the raw string count.
// Reindenting it with spaces would break the test.
const char* const TOW_XML = R"(<Record>
	<Name>Tow</Name>
	<Id>0</Id>
	<Description>Time of week</Description>
	<Version>1.00</Version>
	<Fields>
		<Field>
			<Name>week</Name>
			<Type>s16</Type>
			<Units>week</Units>
			<Description>week number</Description>
		</Field>
		<Field>
			<Name>sec</Name>
			<Type>s32</Type>
			<Units>sec</Units>
			<Description>integer seconds into the week</Description>
		</Field>
		<Field>
			<Name>frac</Name>
			<Type>double</Type>
			<Units>sec</Units>
			<Description>fraction of a second into the second</Description>
		</Field>
	</Fields>
</Record>
)";

// The same two entries that start TOW_XML, without the fraction.
const char* const TOW_INT_XML = R"(<Record>
	<Name>TowInt</Name>
	<Id>0</Id>
	<Description>Time of week (integer seconds)</Description>
	<Version>1.00</Version>
	<Fields>
		<Field>
			<Name>week</Name>
			<Type>s16</Type>
			<Units>week</Units>
			<Description>week number</Description>
		</Field>
		<Field>
			<Name>sec</Name>
			<Type>s32</Type>
			<Units>sec</Units>
			<Description>integer seconds into the week</Description>
		</Field>
	</Fields>
</Record>
)";

// Here sec is a double and holds the fraction itself, so there is no separate frac entry.
const char* const TOW_FLOAT_XML = R"(<Record>
	<Name>TowFloat</Name>
	<Id>0</Id>
	<Description>Time of week (float)</Description>
	<Version>1.00</Version>
	<Fields>
		<Field>
			<Name>week</Name>
			<Type>s16</Type>
			<Units>week</Units>
			<Description>week number</Description>
		</Field>
		<Field>
			<Name>sec</Name>
			<Type>double</Type>
			<Units>sec</Units>
			<Description>seconds into the week</Description>
		</Field>
	</Fields>
</Record>
)";

// The complete TowFloat text reappears inside the Struct, each line three tabs deeper. The entry
// types add up to 8 + 2 + 8 + 8 = 26 bytes, the length of the serialised form.
const char* const RCVR_TAGGED_TIME_XML = R"(<Record>
	<Name>RcvrTaggedTime</Name>
	<Id>0</Id>
	<Description>Receiver Tagged Time</Description>
	<Version>1.00</Version>
	<Fields>
		<Field>
			<Name>rcvrMs</Name>
			<Type>u64</Type>
			<Units>ms</Units>
			<Description>rcvr millisecond count</Description>
		</Field>
		<Struct>
			<Name>rcvrTime</Name>
			<Description>rcvr time tag of the data</Description>
			<Record>
				<Name>TowFloat</Name>
				<Id>0</Id>
				<Description>Time of week (float)</Description>
				<Version>1.00</Version>
				<Fields>
					<Field>
						<Name>week</Name>
						<Type>s16</Type>
						<Units>week</Units>
						<Description>week number</Description>
					</Field>
					<Field>
						<Name>sec</Name>
						<Type>double</Type>
						<Units>sec</Units>
						<Description>seconds into the week</Description>
					</Field>
				</Fields>
			</Record>
		</Struct>
		<Field>
			<Name>dt_rcvrTime2gpsTime</Name>
			<Type>double</Type>
			<Units>sec</Units>
			<Description>gpsTime = rcvrTime + dt_rcvrTime2gpsTime</Description>
		</Field>
	</Fields>
</Record>
)";

TEST(RecordXml, TimeRecordsDescribeThemselves)
{
    // These can't be const or temporaries, because defineText takes a non-const reference.
    Tow tow;
    TowInt towInt;
    TowFloat towFloat;
    RcvrTaggedTime rcvr;
    EXPECT_EQ(defineText(tow), TOW_XML);
    EXPECT_EQ(defineText(towInt), TOW_INT_XML);
    EXPECT_EQ(defineText(towFloat), TOW_FLOAT_XML);
    EXPECT_EQ(defineText(rcvr), RCVR_TAGGED_TIME_XML);
}

TEST(RecordXml, OneEntryWithoutDescription)
{
    RecordDef def("R", 7, 2.0f, nullptr);
    // Null units and description write no line at all, and an array size of 1 counts as a scalar,
    // so no ArraySize line appears either.
    def.addField("x", FIELD_U8, 1, nullptr, nullptr, nullptr);
    EXPECT_EQ(xmlOf(def),
              "<Record>\n\t<Name>R</Name>\n\t<Id>7</Id>\n\t<Version>2.00</Version>\n"
              "\t<Fields>\n\t\t<Field>\n\t\t\t<Name>x</Name>\n\t\t\t<Type>u8</Type>\n"
              "\t\t</Field>\n\t</Fields>\n</Record>\n");
}

TEST(RecordXml, EmptyDescriptions)
{
    // Empty and null differ for the record itself: an empty description still writes an empty
    // element. For an entry, empty units and description are dropped just as null ones are.
    RecordDef def("R", 0, 1.0f, "");
    def.addField("x", FIELD_U8, 1, nullptr, "", "");
    const std::string xml = xmlOf(def);
    EXPECT_NE(xml.find("\n\t<Description></Description>\n"), std::string::npos);
    // The three tabs limit the search to entry level; the record's own description line has one
    // tab and can't match.
    EXPECT_EQ(xml.find("\t\t\t<Description>"), std::string::npos);
    EXPECT_EQ(xml.find("<Units>"), std::string::npos);
}

TEST(RecordXml, ArrayLines)
{
    RecordDef def("R", 0, 1.0f, nullptr);
    // Size 0 is treated as a scalar, like size 1.
    def.addField("scalar", FIELD_S32, 0, nullptr, nullptr, nullptr);
    def.addField("three", FIELD_S32, 3, nullptr, nullptr, nullptr);
    // With a named count the name becomes the ArraySize and the number moves to ArrayMaxSize: the
    // count varies, but never describes more than 12.
    def.addField("obs", FIELD_S32, 12, "numObs", nullptr, nullptr);
    const std::string xml = xmlOf(def);
    EXPECT_NE(xml.find("<Name>scalar</Name>\n\t\t\t<Type>s32</Type>\n\t\t</Field>"),
              std::string::npos);
    EXPECT_NE(xml.find("<Type>s32</Type>\n\t\t\t<ArraySize>3</ArraySize>\n\t\t</Field>"),
              std::string::npos);
    EXPECT_NE(
        xml.find("\t\t\t<ArraySize>numObs</ArraySize>\n\t\t\t<ArrayMaxSize>12</ArrayMaxSize>\n"),
        std::string::npos);
}

TEST(RecordXml, EnumTagsWriteValuesOnlyWhenNotConsecutive)
{
    RecordDef def("R", 0, 1.0f, nullptr);
    def.addField("state", FIELD_U8, 1, nullptr, nullptr, nullptr);
    EXPECT_TRUE(def.addEnumTag("A"));
    EXPECT_TRUE(def.addEnumTag("B"));
    // A and B took 0 and 1, so 5 breaks the run and has to be written out. E then continues with 6
    // and again needs no number.
    EXPECT_TRUE(def.addEnumTag("D", 5));
    EXPECT_TRUE(def.addEnumTag("E"));
    EXPECT_EQ(def.fields().back().enumTags.back().value, 6);
    EXPECT_NE(xmlOf(def).find("\t\t\t<EnumTag>A</EnumTag>\n\t\t\t<EnumTag>B</EnumTag>\n"
                              "\t\t\t<EnumTag>D=5</EnumTag>\n\t\t\t<EnumTag>E</EnumTag>\n"),
              std::string::npos);

    RecordDef floats("F", 0, 1.0f, nullptr);
    EXPECT_FALSE(floats.addEnumTag("A"));  // no entry yet
    floats.addField("x", FIELD_DOUBLE, 1, nullptr, nullptr, nullptr);
    // Tags need an integer entry; a double refuses them with or without a value.
    EXPECT_FALSE(floats.addEnumTag("A"));
    EXPECT_FALSE(floats.addEnumTag("A", 1));
}

TEST(RecordXml, FlagsRules)
{
    struct Case
    {
        const char* name;
        int type;
        int arraySize;
        std::uint32_t flags;
        bool accepted;
        // Null in refused rows; the loop reads it only when the flags are accepted.
        const char* line;
    };
    // Flags are bits that add up: 3 is ShowSign (1) and Hex (2), 9 is ShowSign and RightJust (8).
    // String (16) needs an 8-bit type with more than one element and can't be joined with
    // ShowSign, so 17 is refused. Hex is refused for a double and Scientific (4) for an integer.
    const Case cases[] = {
        {"string_u8_array",  FIELD_U8,     8, 16, true,  "<Flags>String</Flags>"            },
        {"string_s8_array",  FIELD_S8,     2, 16, true,  "<Flags>String</Flags>"            },
        {"string_u16",       FIELD_U16,    8, 16, false, nullptr                            },
        {"string_u8_scalar", FIELD_U8,     1, 16, false, nullptr                            },
        {"sign_and_string",  FIELD_U8,     8, 17, false, nullptr                            },
        {"sign_and_hex",     FIELD_S32,    1, 3,  true,  "<Flags>ShowSign|Hex</Flags>"      },
        {"scientific_int",   FIELD_S32,    1, 4,  false, nullptr                            },
        {"scientific_dbl",   FIELD_DOUBLE, 1, 4,  true,  "<Flags>Scientific</Flags>"        },
        {"hex_double",       FIELD_DOUBLE, 1, 2,  false, nullptr                            },
        {"sign_rightjust",   FIELD_FLOAT,  1, 9,  true,  "<Flags>ShowSign|RightJust</Flags>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordDef def("R", 0, 1.0f, nullptr);
        def.addField("x", c.type, c.arraySize, nullptr, nullptr, nullptr);
        EXPECT_EQ(def.setFlags(c.flags), c.accepted);
        const std::string xml = xmlOf(def);
        if (c.accepted) {
            // The tabs in front and the newline behind pin the whole line, so an extra flag name
            // would be noticed.
            EXPECT_NE(xml.find(std::string("\t\t\t") + c.line + "\n"), std::string::npos);
        } else {
            // A refused call must leave the entry's flags at zero, not store a part of them.
            EXPECT_EQ(def.fields().back().flags, 0u);
            EXPECT_EQ(xml.find("<Flags>"), std::string::npos);
        }
    }
}

TEST(RecordXml, FlagsReplaceEarlierOnes)
{
    RecordDef def("R", 0, 1.0f, nullptr);
    def.addField("x", FIELD_S32, 1, nullptr, nullptr, nullptr);
    EXPECT_TRUE(def.setFlags(FLAG_HEX));
    // The second call replaces the first. Were the bits joined, the result would be 2 + 8 = 10
    // instead of 8.
    EXPECT_TRUE(def.setFlags(FLAG_RIGHT_JUST));
    EXPECT_EQ(def.fields().back().flags, 8u);
}

TEST(RecordXml, PrecisionWidthPadChar)
{
    RecordDef def("R", 0, 1.0f, nullptr);
    EXPECT_FALSE(def.setWidth(3));  // no entry yet
    def.addField("n", FIELD_U32, 1, nullptr, nullptr, nullptr);
    // Precision is refused for an integer entry, and a tab is refused as a pad character.
    EXPECT_FALSE(def.setPrecision(3));
    EXPECT_FALSE(def.setPadChar('\t'));
    EXPECT_TRUE(def.setPadChar('0'));
    EXPECT_TRUE(def.setWidth(6));
    // From here on the setters apply to x; the width and pad character already given to n stay
    // with n.
    def.addField("x", FIELD_DOUBLE, 1, nullptr, "m", "d");
    EXPECT_TRUE(def.setPrecision(4));
    const std::string xml = xmlOf(def);
    // Width comes before PadChar although it was set after it: the writer has a fixed order that
    // does not follow the calls.
    EXPECT_NE(xml.find("<Type>u32</Type>\n\t\t\t<Width>6</Width>\n\t\t\t<PadChar>0</PadChar>\n"),
              std::string::npos);
    EXPECT_NE(xml.find("<Type>double</Type>\n\t\t\t<Precision>4</Precision>\n\t\t\t<Units>m"),
              std::string::npos);
}

TEST(RecordXml, OpenStructRefusesToWrite)
{
    RecordDef def("R", 0, 1.0f, "d");
    def.addField("x", FIELD_U8, 1, nullptr, nullptr, nullptr);
    // Opens a group that is deliberately left open, which raises the depth to 1.
    def.beginStruct("g", 2, nullptr, nullptr);
    EXPECT_EQ(def.depth(), 1);
    // Filled beforehand to show that a refused write leaves the caller's string as it was.
    std::string out = "kept";
    EXPECT_FALSE(def.writeXml(out));
    EXPECT_EQ(out, "kept");

    // A record with no entries is refused as well, even with nothing open.
    RecordDef empty("E", 0, 1.0f, "d");
    EXPECT_FALSE(empty.writeXml(out));
    EXPECT_EQ(out, "kept");
    empty.endStruct(false);  // nothing open: nothing happens
    EXPECT_TRUE(empty.fields().empty());
}

TEST(RecordXml, GroupOfFields)
{
    RecordDef def("R", 72, 1.0f, nullptr);
    // Entries added from here to endStruct belong to the group. The end call brings the depth back
    // to 0, without which the text could not be written.
    def.beginStruct("obs", 12, "numObs", "observations");
    def.addField("prn", FIELD_U8, 1, nullptr, nullptr, nullptr);
    def.endStruct(false);
    EXPECT_EQ(def.depth(), 0);
    // The group has a Fields block of its own, so prn stands two tabs deeper than an entry of the
    // record would.
    EXPECT_EQ(xmlOf(def),
              "<Record>\n\t<Name>R</Name>\n\t<Id>72</Id>\n\t<Version>1.00</Version>\n"
              "\t<Fields>\n"
              "\t\t<Struct>\n"
              "\t\t\t<Name>obs</Name>\n"
              "\t\t\t<ArraySize>numObs</ArraySize>\n"
              "\t\t\t<ArrayMaxSize>12</ArrayMaxSize>\n"
              "\t\t\t<Description>observations</Description>\n"
              "\t\t\t<Fields>\n"
              "\t\t\t\t<Field>\n"
              "\t\t\t\t\t<Name>prn</Name>\n"
              "\t\t\t\t\t<Type>u8</Type>\n"
              "\t\t\t\t</Field>\n"
              "\t\t\t</Fields>\n"
              "\t\t</Struct>\n"
              "\t</Fields>\n</Record>\n");
}

TEST(RecordXml, NestedTextPieces)
{
    struct Case
    {
        const char* name;
        const char* nested;
        const char* lines;
    };
    // Each line of the nested text gets three tabs in front and keeps its own indentation. A final
    // newline ends the last line and does not start another, so the first two forms both give two
    // lines. An empty inner line still gets its tabs, and an empty text counts as one empty line.
    const Case cases[] = {
        {"ends_in_newline",  "a\n\tb\n", "\t\t\ta\n\t\t\t\tb\n"      },
        {"no_final_newline", "a\nb",     "\t\t\ta\n\t\t\tb\n"        },
        {"inner_empty_line", "a\n\nb\n", "\t\t\ta\n\t\t\t\n\t\t\tb\n"},
        {"empty",            "",         "\t\t\t\n"                  },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordDef def("R", 0, 1.0f, nullptr);
        const std::string nested = c.nested;
        def.addStruct("m", &nested, 1, nullptr, nullptr);
        EXPECT_EQ(xmlOf(def), std::string("<Record>\n\t<Name>R</Name>\n\t<Id>0</Id>\n"
                                          "\t<Version>1.00</Version>\n\t<Fields>\n"
                                          "\t\t<Struct>\n\t\t\t<Name>m</Name>\n")
                                  + c.lines + "\t\t</Struct>\n\t</Fields>\n</Record>\n");
    }
}

TEST(RecordXml, AddStructWithoutTextAppendsNothing)
{
    RecordDef def("R", 0, 1.0f, nullptr);
    // Null text is not the same as the empty text above: it adds no entry and opens no group.
    def.addStruct("m", nullptr, 1, nullptr, nullptr);
    EXPECT_TRUE(def.fields().empty());
    EXPECT_EQ(def.depth(), 0);
}

TEST(RecordXml, VersionTwoDecimals)
{
    // Neither value is exact in a float: 3.2f lies slightly above 3.2 and 5.2f slightly below 5.2.
    // The version must be rounded, since cutting 5.2f to two decimals would give 5.19.
    for (float v : {3.2f, 5.2f}) {
        RecordDef def("R", 0, v, nullptr);
        def.addField("x", FIELD_U8, 1, nullptr, nullptr, nullptr);
        const std::string want = v == 3.2f ? "<Version>3.20</Version>" : "<Version>5.20</Version>";
        EXPECT_NE(xmlOf(def).find(want), std::string::npos);
    }
}

TEST(RecordXml, LongLinesAreNotCut)
{
    // 300 characters would not fit in a short fixed line buffer, so this holds the writer to text
    // of any length.
    const std::string longText(300, 'x');
    RecordDef def("R", 0, 1.0f, longText.c_str());
    def.addField("x", FIELD_U8, 1, nullptr, nullptr, nullptr);
    EXPECT_NE(xmlOf(def).find("<Description>" + longText + "</Description>"), std::string::npos);
}

TEST(FieldDef, CopiesAreDeep)
{
    const std::string nested = "<Record>\n";
    FieldDef a("n", FIELD_STRUCT, &nested, 4, "count", "m", "d");
    FieldDef b(a);
    // The original is changed after the copy was made; if the two shared their strings, b would
    // show the new text.
    a.name = "changed";
    a.nested = "other";
    EXPECT_EQ(*b.name, "n");
    EXPECT_EQ(*b.nested, nested);
    EXPECT_EQ(b.arraySize, 4);
    // Starting at -1 makes the first tag without a value come out as 0.
    EXPECT_EQ(b.lastEnumValue, -1);
    EXPECT_EQ(*b.arraySizeName, "count");
}

}  // namespace
}  // namespace pelmor
