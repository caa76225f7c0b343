/*
 * Tests VisitGate, which remembers a row number for a decoded licence and gives it back from
 * RecentRow only while the licence matches in every field and less than sixty seconds have passed
 * since Remember. SteadyTime feeds the gate a clock that the test moves by hand, so the edges of
 * the window are checked exactly without waiting. Each test builds its own gate on its own clock.
 */
#include "register/VisitGate.h"

#include "RegisterTestSupport.h"

#include <gtest/gtest.h>

namespace tolvik::reg {
namespace {

using namespace std::chrono_literals;

struct SteadyTime {
    std::chrono::steady_clock::time_point now{};
    // The lambda captures this, so SteadyTime must outlive the gate; each test declares time
    // before gate, so the gate is destroyed first.
    VisitGate::Clock Clock() {
        return [this] { return now; };
    }
};

// Trace: Remember at t=0, and at t=59 s row 7 comes back. At t=60 s nothing comes back, so the
// window is open at its end: it holds only for less than sixty seconds.
TEST(VisitGate, TheSameLicenceWithinSixtySecondsOfItsRecording) {
    SteadyTime time;
    VisitGate gate(time.Clock());
    const TDrivingLicenseInfo licence = test::Licence();
    EXPECT_FALSE(gate.RecentRow(licence));
    gate.Remember(licence, 7);
    time.now += 59s;
    EXPECT_EQ(gate.RecentRow(licence), 7);
    time.now += 1s; // 60 s after its recording, not after the last swipe
    EXPECT_FALSE(gate.RecentRow(licence));
}

// Nine copies each differ from the remembered licence in one field, and none of them matches. The
// original still returns row 1 afterwards, so the failed lookups left the entry in place.
TEST(VisitGate, EveryDecodedFieldCounts) {
    SteadyTime time;
    VisitGate gate(time.Clock());
    const TDrivingLicenseInfo licence = test::Licence();
    gate.Remember(licence, 1);
    // Each field in turn differs: another licence (or another reading of it).
    TDrivingLicenseInfo changed[9] = {licence, licence, licence, licence, licence,
                                      licence, licence, licence, licence};
    changed[0].CID = u"1234567890122";
    changed[1].SEX = u"หญิง";
    changed[2].BIRTHDATE = TDate{1987, 6, 2};
    changed[3].OWNERNAME = u"นาย สมชาย ใจดีมาก";
    changed[4].DRIVING_TYPE = u"รถจักรยานยนต์";
    changed[5].DRIVING_NO = u"12345679";
    changed[6].EXPIRE_DATE = u"2912";
    changed[7].ISSUE_BY = u"เชียงใหม่";
    changed[8].COUNTRY = u"ลาว";
    for (const TDrivingLicenseInfo& other : changed) {
        EXPECT_FALSE(gate.RecentRow(other));
    }
    EXPECT_EQ(gate.RecentRow(licence), 1);
}

// Trace: first is remembered at 0 s and second at 20 s. At 40 s both match. At 60 s first is
// exactly sixty seconds old and expired, while second is forty seconds old. Remembering first
// again puts row 3 in place of its old entry.
TEST(VisitGate, SeveralLicencesAtOnce) {
    SteadyTime time;
    VisitGate gate(time.Clock());
    const TDrivingLicenseInfo first = test::Licence(u"A");
    const TDrivingLicenseInfo second = test::Licence(u"B");
    gate.Remember(first, 1);
    time.now += 20s;
    gate.Remember(second, 2);
    time.now += 20s;
    EXPECT_EQ(gate.RecentRow(first), 1);
    EXPECT_EQ(gate.RecentRow(second), 2);
    time.now += 20s; // the first's window is over, the second's is not
    EXPECT_FALSE(gate.RecentRow(first));
    EXPECT_EQ(gate.RecentRow(second), 2);
    gate.Remember(first, 3);
    EXPECT_EQ(gate.RecentRow(first), 3);
}

} // namespace
} // namespace tolvik::reg
