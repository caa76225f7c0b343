# The benchmarks' swipes: n of them (awk -v n=N -f benchmark-swipes.awk), 80% decoded, 10%
# missing track 3, 10% with an impossible birth date (month 13).
BEGIN {
    for (i = 0; i < n; i++) {
        month = (i % 10 == 5) ? 13 : 1 + i % 12
        birth = sprintf("%04d%02d%02d", 1950 + i % 50, month, 1 + i % 28)
        swipe = sprintf("%%^DOE%d$JOHN$MR.^^?;600764%013d=2512%s?", i, i, birth)
        if (i % 10 != 7) {
            swipe = swipe sprintf("+1100 1 %08d 10000?", i)
        }
        print swipe
    }
}
