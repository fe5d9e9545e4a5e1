# Compares two CSV files field by field: text must be equal, a number printed with a point or an
# exponent may differ by one unit in its last printed digit (the maths library of another CPU or
# platform may round a last bit differently). A whole number (digits with an optional sign) in
# either file must be equal as text: time tags, PRNs, data values, settings and the ephemeris
# integers come from exact inputs by plain arithmetic, never through the maths library, and the
# ephemeris reals that print without a point are its zeros, so one unit off there is a fault.
# The one whole-number column derived from a computed real is the AGPS bit number (the floor of
# the transmit time over 20 ms): it could move only where that time lies within a rounding of a
# bit edge, and then the whole milliseconds and the code phase beside it jump by 19 and 1022,
# which no last-digit rule takes, so it is held exact too. Prints the first difference beyond
# that and exits 1; a file that cannot be read exits 2. On success prints "N value(s) differ in
# their last digit" when N > 0.
# usage: awk -F, -f compare_csv.awk EXPECTED ACTUAL
function unreadable(f,    line, r)
{
    r = (getline line < f)
    close(f)
    return r < 0
}
# A number's digits before its exponent, and the value of one unit in their last place:
# 0.25 gives 0.01, -1.5e-11 gives 1e-12.
function mantissa(s)
{
    return match(s, /[eE]/) ? substr(s, 1, RSTART - 1) : s
}
function unit(s,    m, dot)
{
    m = mantissa(s)
    dot = index(m, ".")
    return 10 ^ ((m == s ? 0 : substr(s, length(m) + 2) + 0) - (dot ? length(m) - dot : 0))
}
function fail(msg)
{
    print msg
    bad = 1
    exit 1
}
BEGIN {
    bad = 0; n = 0; m = 0; differ = 0
    if (ARGC != 3) { print "usage: awk -F, -f compare_csv.awk EXPECTED ACTUAL"; bad = 2; exit 2 }
    for (i = 1; i <= 2; i++)
        if (unreadable(ARGV[i])) { print "cannot read " ARGV[i]; bad = 2; exit 2 }
    number = "^[-+]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][-+]?[0-9]+)?$"
    whole = "^[-+]?[0-9]+$"
}
FILENAME == ARGV[1] { a[++n] = $0; next }
{
    m++
    if (m > n) fail("extra line " m)
    # Concatenation keeps the comparisons textual: "1.0" and "1" are different text.
    if ((a[m] "") == ($0 "")) next
    na = split(a[m], fa, FS); nb = split($0, fb, FS)
    if (na != nb) fail("line " m ": field count " na " vs " nb)
    for (i = 1; i <= na; i++) {
        if ((fa[i] "") == (fb[i] "")) continue
        x = fa[i]; y = fb[i]; gsub(/ /, "", x); gsub(/ /, "", y)
        where = "line " m " field " i ": " fa[i] " vs " fb[i]
        if (x !~ number || y !~ number || x ~ whole || y ~ whole) fail(where)
        # A padded number keeps its width; only the digits may change.
        if ((x != fa[i] || y != fb[i]) && length(fa[i]) != length(fb[i])) fail(where)
        u = unit(x); uy = unit(y)
        # Digits may differ in number only where trailing zeros are dropped (printf's %g):
        # 0.1 against 0.0999999999999, but not 1.0 against 1.
        if (uy != u && mantissa(uy < u ? y : x) ~ /[.][0-9]*0$/) fail(where)
        if (uy < u) u = uy
        x += 0; y += 0
        # Beyond 2^50 units a double no longer tells one unit from rounding: text must match.
        if ((x < 0 ? -x : x) >= u * 1125899906842624 || (y < 0 ? -y : y) >= u * 1125899906842624)
            fail(where)
        d = x - y; if (d < 0) d = -d
        # Both values are whole multiples of u, so this admits a difference of at most one unit.
        if (d > 1.5 * u) fail(where)
        differ++
    }
}
END {
    if (bad) exit bad
    if (m != n) { print "line count " n " vs " m; exit 1 }
    if (differ > 0) print differ " value(s) differ in their last digit"
}
