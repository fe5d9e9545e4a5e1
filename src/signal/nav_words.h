// Pieces of the LNAV words: bit fields, the message parameters and the word parity.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SIGNAL_NAV_WORDS_H
#define PELMOR_SIGNAL_NAV_WORDS_H

#include <cstdint>

namespace pelmor {

/// The 6-bit health (subframe 1, the page-25 tables) of an 8-bit almanac health: its 5 signal
/// bits, and the summary bit set when any of its 3 navigation-data bits is, so bad navigation
/// data is never broadcast as healthy. Equal to the health AND 63 for 0 to 63.
std::uint8_t sixBitHealth(std::uint32_t almanacHealth);

/// A right-aligned run of `count` bits; words are written as chains of fields, most
/// significant (first sent) first: `BitField(WN, 10) + BitField(code, 2) + ...`.
struct BitField
{
    std::uint32_t value;  ///< the bits, right-aligned
    std::uint32_t count;  ///< number of bits, 0 to 32

    /// Empty field: value 0, count 0.
    BitField() : value(0), count(0) {}
    /// Keeps the low `count` bits of `value` (all of them for a count of 32 or more); the count is
    /// stored unchanged.
    BitField(std::uint32_t value, std::uint32_t count);

    /// Concatenation, this field high and `b` low. A result longer than 32 bits is the fixed
    /// marker (0xFFFF, 30); so is any operand whose count is above 32 (refused, not saturated:
    /// its bits cannot all be placed), however the two counts would sum in 32 bits.
    BitField operator+(const BitField& b) const;
    /// The low 30 bits of the value.
    std::uint32_t toWord() const { return value & 0x3FFFFFFFu; }
};

/// Subframe 4 page 18 carries each Klobuchar coefficient in IONO_FIELD_BITS signed bits in units
/// of 2^exponent (IS-GPS-200 Table 20-X): alpha0..3 [s, s/semicircle^n], beta0..3 [s,
/// s/semicircle^n]. The page encoder and the settings check both take the scales from here.
constexpr std::uint32_t IONO_FIELD_BITS = 8;
constexpr int IONO_ALPHA_SCALE_EXP[4] = {-30, -27, -24, -24};
constexpr int IONO_BETA_SCALE_EXP[4] = {11, 14, 16, 16};

/// Message parameters not taken from ephemerides or almanacs.
struct NavParams
{
    BitField tlmMessage;         ///< 14-bit TLM message of word 1
    BitField tlmReserved;        ///< integrity status flag and reserved bit after it
    std::int8_t alert;           ///< alert flag of every hand-over word
    std::uint8_t antiSpoof[32];  ///< per PRN-1: A-S flag of the hand-over word
    std::int8_t AODO;            ///< age of data offset, stored-page mode (5 bits)
    BitField pageImages[60][8];  ///< stored words 3 to 10 of subframe 4 pages, by SV ID
    std::uint32_t AI;            ///< NMCT availability indicator (2 bits), stored-page mode
    std::uint32_t ERD[30];       ///< NMCT range deviations of SV 1 to 30 (6 bits), stored-page mode
    double alpha[4];             ///< Klobuchar alpha0..3 [s, s/semicircle^n]
    double beta[4];              ///< Klobuchar beta0..3 [s, s/semicircle^n]
    std::int8_t A1;              ///< UTC drift, whole s/s
    std::int8_t A0;              ///< UTC offset, whole s
    std::uint8_t tot;            ///< UTC reference time, units of 4096 s
    std::uint8_t WNt;            ///< UTC reference week mod 256
    std::int8_t dtLS;            ///< leap seconds in effect [s]
    std::uint8_t WNLSF;          ///< week of the next leap-second event mod 256
    std::int8_t DN;              ///< day of that week (1 = Sunday) at whose end the event falls
    std::int8_t dtLSF;           ///< leap seconds after the event [s]
    std::uint8_t svConfig[32];   ///< SV configuration code per PRN-1 (3 bits), stored-page mode
    std::uint8_t svHealth[32];   ///< 6-bit health per PRN-1, stored-page mode
    std::uint8_t fromAlmanac;    ///< 1: system pages from the almanacs; 0: stored-page mode

    /// The default parameters: fill page images, 13 leap seconds, pages from the almanacs.
    NavParams();
    /// True unless the stored-page mode is selected.
    bool buildFromAlmanac() const { return fromAlmanac != 0; }
};

/// The transmitted 30-bit word of 24 or 22 data bits (IS-GPS-200 20.3.5, Table 20-XIV); bit 29 is
/// the first-sent bit D1. `d29Star` and `d30Star` (0 or 1) are the last two bits of the previous
/// word. With 22 data bits the two last data bits are chosen so that D29 = D30 = 0. Any other
/// count returns the field's low 30 bits without parity.
std::uint32_t wordParity(BitField data, std::uint32_t d29Star, std::uint32_t d30Star);

/// The broadcast integer of a value already divided by its scale factor: rounded half away from
/// zero, then the low 32 bits of the whole number (two's complement for negative values). Values
/// beyond the 32-bit range wrap instead of being undefined; NaN and values beyond 2^63 give 0.
std::uint32_t toBroadcastBits(double scaled);

}  // namespace pelmor

#endif  // PELMOR_SIGNAL_NAV_WORDS_H
