# Compares two CSV files field by field: text must be equal, numbers may differ by one unit in
# their last printed digit (the platforms' maths libraries may round the last bit differently).
# usage: awk -F, -f compare_csv.awk A B
BEGIN { bad = 0; worst = 0 }
FNR == NR { a[FNR] = $0; n = FNR; next }
{
    if (!(FNR in a)) { print "extra line " FNR; bad = 1; exit 1 }
    if (a[FNR] == $0) next
    na = split(a[FNR], fa, ","); nb = split($0, fb, ",")
    if (na != nb) { print "line " FNR ": field count " na " vs " nb; bad = 1; exit 1 }
    for (i = 1; i <= na; i++) {
        if (fa[i] == fb[i]) continue
        x = fa[i]; y = fb[i]; gsub(/ /, "", x); gsub(/ /, "", y)
        if (x !~ /^-?[0-9]+(\.[0-9]+)?$/ || y !~ /^-?[0-9]+(\.[0-9]+)?$/) {
            print "line " FNR " field " i ": " fa[i] " vs " fb[i]; bad = 1; exit 1
        }
        d = index(x, ".") ? length(x) - index(x, ".") : 0
        diff = x - y; if (diff < 0) diff = -diff
        if (diff > 1.5 * 10 ^ (-d)) {
            print "line " FNR " field " i ": " fa[i] " vs " fb[i]; bad = 1; exit 1
        }
        worst++
    }
}
END {
    if (!bad && FNR != n) { print "line count " n " vs " FNR; bad = 1 }
    if (!bad && worst > 0) print worst " value(s) differ in their last digit"
    exit bad
}
