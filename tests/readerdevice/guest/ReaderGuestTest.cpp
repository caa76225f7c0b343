// The card reader's own device read by tolvik-decode, in a qemu guest where uinput makes
// readers and keyboards: the swipe read from the reader alone, held so nobody else sees its
// keys, followed through unplugs, released at SIGTERM; swipes that lost keys (the decoder held
// up, a burst) told and never made one licence of two cards; a reader another program holds;
// no access; the list; the udev rule.
// With --measure: the time from the reader's Enter to the decoder's line instead.

#include "tests/readerdevice/guest/DecoderProcess.h"
#include "tests/readerdevice/guest/GuestSupport.h"
#include "tests/readerdevice/guest/TypeIntoFormGuest.h"
#include "tests/readerdevice/guest/VirtualKeyboard.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <map>
#include <ostream>
#include <poll.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tolvik::readerdevice::guest {
namespace {

std::string SwipesPath;

constexpr UsbId KeyboardId{0x1234, 0x5678};
const std::string ReaderArgument = "0c2e:0b61";
const std::u16string Garbage = u"%NOT A LICENCE?";
const std::string LostReport = "tolvik-decode: 0c2e:0b61: a swipe lost keys: swipe again\n";

// Three clearly different cards: holder, cid, licence number, birth date.
const std::u16string CardA =
    u"%^DOE$JOHN$MR.^^?;6007641234567890123=251219870515?+1100 1 12345678 10000?";
const std::u16string CardB =
    u"%^ROE$JANE$MS.^^?;6007649876543210987=260119900214?+1100 1 87654321 10000?";
const std::u16string CardC =
    u"%^POE$SOMCHAI$MR.^^?;6007641111122222333=270319750101?+1100 1 11223344 10000?";

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sample swipe, as a reader types it.
std::string Swipe() {
    std::string text = FileText(SwipesPath);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

std::u16string Utf16(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// What decoding the typed text gives: printf '%s\n' TEXT | tolvik-decode ARGUMENTS; each
// asked for once (the decoder starts slowly under emulation).
std::string Expected(const std::string& text, const std::vector<std::string>& arguments = {}) {
    static std::map<std::pair<std::string, std::vector<std::string>>, std::string> known;
    const auto key = std::pair(text, arguments);
    if (!known.contains(key)) {
        known[key] = RunDecoder(arguments, text + "\n").out;
    }
    return known[key];
}

std::string Ascii(std::u16string_view text) {
    return std::string(text.begin(), text.end());
}

std::size_t LostReports(const std::string& errors) {
    std::size_t count = 0;
    for (std::size_t at = errors.find(LostReport); at != std::string::npos;
         at = errors.find(LostReport, at + LostReport.size())) {
        ++count;
    }
    return count;
}

// The lines of the cards swiped, read up to the line of the card swiped last, which must be
// read: that one was swiped on its own, after the others were done with.
std::vector<std::string> LinesBefore(DecoderProcess& decoder, const std::u16string& last) {
    std::vector<std::string> lines;
    for (;;) {
        const std::optional<std::string> line = decoder.ReadLine();
        if (!line) {
            ADD_FAILURE() << "the last card was not read: " << decoder.Errors();
            return lines;
        }
        if (*line + "\n" == Expected(Ascii(last))) {
            return lines;
        }
        lines.push_back(*line);
    }
}

// Each object written is exactly one of the cards, in the order swiped; each card not read is
// told lost (one report may stand for two cards: a drop that took one card's Enter joins it
// to the next in one lost line); no other message; the status says whether any was lost.
void ExpectEachCardReadOrTold(const std::vector<std::string>& lines, const std::string& errors,
                              const std::vector<std::u16string>& cards, int status) {
    std::size_t next = 0;
    for (const std::string& line : lines) {
        std::size_t card = next;
        while (card < cards.size() && line + "\n" != Expected(Ascii(cards[card]))) {
            ++card;
        }
        ASSERT_LT(card, cards.size()) << "no card swiped, or one read twice: " << line;
        next = card + 1;
    }
    const std::size_t lost = LostReports(errors);
    EXPECT_EQ(errors.size(), lost * LostReport.size()) << errors;
    const std::size_t notRead = cards.size() - lines.size();
    EXPECT_LE(lost, notRead) << errors;
    if (notRead > 0) {
        EXPECT_GE(lost, 1u) << "a card neither read nor told";
    }
    EXPECT_EQ(status, lost > 0 ? 1 : 0);
}

// Once the decoder holds the reader, the sample swipe on it gives the decoder's line for it.
void ExpectSwipeRead(VirtualKeyboard& reader, DecoderProcess& decoder) {
    ASSERT_TRUE(WaitUntil([&] { return HeldByAnother(reader.Node()); }));
    reader.Type(Utf16(Swipe()));
    reader.Enter();
    const std::optional<std::string> line = decoder.ReadLine();
    ASSERT_TRUE(line) << decoder.Errors();
    EXPECT_EQ(*line + "\n", Expected(Swipe()));
}

// A second reader of the device, without a grab: what it gets of the keys.
class Onlooker {
public:
    explicit Onlooker(const std::string& node)
        : FFd(::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~Onlooker() { ::close(FFd); }
    // Key events read within the time.
    int KeyEvents(int timeoutMs = 300) {
        int keys = 0;
        pollfd descriptor{FFd, POLLIN, 0};
        while (::poll(&descriptor, 1, timeoutMs) == 1) {
            input_event event{};
            while (::read(FFd, &event, sizeof event) == sizeof event) {
                keys += event.type == EV_KEY ? 1 : 0;
            }
        }
        return keys;
    }

private:
    int FFd;
};

TEST(ReaderDevice, ASwipeIsReadFromTheReaderAloneWithShiftAndAutoRepeat) {
    VirtualKeyboard keyboard(KeyboardId, "Tolvik Test Keyboard");
    VirtualKeyboard reader(ReaderId, "Tolvik Test Reader");
    DecoderProcess decoder({"--reader", ReaderArgument});
    ASSERT_TRUE(WaitUntil([&] { return HeldByAnother(reader.Node()); }));
    EXPECT_FALSE(HeldByAnother(keyboard.Node()));

    // Typed on the keyboard: not the reader's.
    keyboard.Type(Utf16(Swipe()));
    keyboard.Enter();
    reader.Type(Utf16(Swipe()), true);
    reader.Enter();
    const std::optional<std::string> line = decoder.ReadLine();
    ASSERT_TRUE(line) << decoder.Errors();
    EXPECT_EQ(*line + "\n", Expected(Swipe()));
    EXPECT_EQ(decoder.Stop(SIGTERM), 0);
    EXPECT_EQ(decoder.RestOfOutput(), "");
    EXPECT_EQ(decoder.Errors(), "");
    // Released at the end.
    EXPECT_FALSE(HeldByAnother(reader.Node()));
}

TEST(ReaderDevice, TheSummaryNamesTheDeviceAndTheSwipesNumberAndSigintEndsWithItsStatus) {
    VirtualKeyboard reader(ReaderId, "Tolvik Test Reader");
    DecoderProcess decoder(
        {"--reader", ReaderArgument, "--summary", "--checks", "--today", "2024-01-01"});
    ASSERT_TRUE(WaitUntil([&] { return HeldByAnother(reader.Node()); }));
    reader.Type(Utf16(Swipe()));
    reader.Enter();
    // The next swipe once this one is decoded, as at a desk: a swipe typed while the one
    // before is decoded may overflow the kernel's buffer under emulation, and is then lost.
    const std::optional<std::string> first = decoder.ReadLine();
    ASSERT_TRUE(first) << decoder.Errors();
    reader.Type(Garbage);
    reader.Enter();
    ASSERT_TRUE(decoder.WaitForError("tolvik-decode: 0c2e:0b61:2: "));
    EXPECT_EQ(decoder.Stop(SIGINT), 1);
    EXPECT_EQ(*first + "\n" + decoder.RestOfOutput(),
              Expected(Swipe(), {"--summary", "--checks", "--today", "2024-01-01"}));
    const std::string fromInput =
        RunDecoder({"--summary"}, std::string(Garbage.begin(), Garbage.end()) + "\n").err;
    EXPECT_EQ(decoder.Errors(),
              "tolvik-decode: 0c2e:0b61:2: " +
                  fromInput.substr(std::string("tolvik-decode: standard input:1: ").size()));
}

TEST(ReaderDevice, CsvAndTracksAreWrittenAsForStandardInput) {
    VirtualKeyboard reader(ReaderId, "Tolvik Test Reader");
    for (const std::vector<std::string>& form :
         {std::vector<std::string>{"--csv"}, std::vector<std::string>{"--tracks"}}) {
        std::vector<std::string> arguments{"--reader", reader.Node()};
        arguments.insert(arguments.end(), form.begin(), form.end());
        DecoderProcess decoder(arguments);
        ASSERT_TRUE(WaitUntil([&] { return HeldByAnother(reader.Node()); }));
        reader.Type(Utf16(Swipe()));
        reader.Enter();
        std::string output;
        const std::string expected = Expected(Swipe(), form);
        while (output.size() < expected.size()) {
            const std::optional<std::string> line = decoder.ReadLine();
            ASSERT_TRUE(line) << form[0];
            output += *line + "\n";
        }
        EXPECT_EQ(output, expected) << form[0];
        EXPECT_EQ(decoder.Stop(SIGTERM), 0);
    }
}

TEST(ReaderDevice, WhileHeldASecondReaderOfTheDeviceSeesNothing) {
    VirtualKeyboard reader(ReaderId, "Tolvik Test Reader");
    Onlooker before(reader.Node());
    reader.Type(u"1");
    EXPECT_EQ(before.KeyEvents(), 2); // it does see the keys while nobody holds the device
    DecoderProcess decoder({"--reader", ReaderArgument});
    ASSERT_TRUE(WaitUntil([&] { return HeldByAnother(reader.Node()); }));
    Onlooker onlooker(reader.Node());
    reader.Type(Utf16(Swipe()));
    reader.Enter();
    ASSERT_TRUE(decoder.ReadLine()) << decoder.Errors();
    EXPECT_EQ(onlooker.KeyEvents(), 0);
    EXPECT_EQ(before.KeyEvents(), 0);
}

TEST(ReaderDevice, ASwipeThatLostKeysIsToldOfAndNotRead) {
    VirtualKeyboard reader(ReaderId, "Tolvik Test Reader");
    DecoderProcess decoder({"--reader", ReaderArgument});
    ASSERT_TRUE(WaitUntil([&] { return HeldByAnother(reader.Node()); }));
    // Far more events at once than the kernel keeps for a reader of the device: it drops the
    // oldest (SYN_DROPPED); what is left of the line, up to its Enter, is no swipe.
    reader.SetPause(false);
    reader.Type(Utf16(Swipe() + Swipe() + Swipe()), true);
    reader.Enter();
    reader.SetPause(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The line ended at that Enter: the next swipe is read on its own.
    reader.Type(Utf16(Swipe()));
    reader.Enter();
    const std::optional<std::string> line = decoder.ReadLine();
    ASSERT_TRUE(line) << decoder.Errors();
    EXPECT_EQ(*line + "\n", Expected(Swipe()));
    EXPECT_EQ(decoder.Errors(), LostReport);
    // A swipe not read, as a line of standard input that did not decode.
    EXPECT_EQ(decoder.Stop(SIGTERM), 1);
    EXPECT_EQ(decoder.RestOfOutput(), "");
}

// The decoder held up (stopped, as a busy computer may stop it) while the reader types: at
// the start of the first of two cards, in its middle, just before its Enter; the second card
// typed meanwhile, or once the decoder runs again.
struct HeldUp {
    const char* name;
    std::size_t typedBefore; // characters of card A read before the decoder stops
    bool secondWhileStopped;
};

void PrintTo(const HeldUp& heldUp, std::ostream* out) {
    *out << heldUp.name;
}

class DecoderHeldUp : public testing::TestWithParam<HeldUp> {};

TEST_P(DecoderHeldUp, NeverMakesOneLicenceOfTwoCards) {
    const HeldUp& heldUp = GetParam();
    // The card swiped last, on its own once the decoder is done with the others.
    const std::u16string& last = heldUp.secondWhileStopped ? CardC : CardB;
    for (const std::u16string& card : {CardA, CardB, CardC}) {
        Expected(Ascii(card)); // asked before, not while the decoder is timed
    }
    VirtualKeyboard reader(ReaderId, "Tolvik Test Reader");
    DecoderProcess decoder({"--reader", ReaderArgument});
    ASSERT_TRUE(WaitUntil([&] { return HeldByAnother(reader.Node()); }));
    reader.Type(CardA.substr(0, heldUp.typedBefore));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    decoder.Signal(SIGSTOP);
    const auto stopped = std::chrono::steady_clock::now();
    reader.Type(CardA.substr(heldUp.typedBefore));
    reader.Enter();
    std::vector<std::u16string> cards{CardA};
    if (heldUp.secondWhileStopped) {
        reader.Type(CardB);
        reader.Enter();
        cards.push_back(CardB);
    }
    std::this_thread::sleep_until(stopped + std::chrono::seconds(2));
    decoder.Signal(SIGCONT);
    // What the kernel kept is read and told before the last card comes.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    reader.Type(last);
    reader.Enter();
    const std::vector<std::string> lines = LinesBefore(decoder, last);
    const int status = decoder.Stop(SIGTERM);
    EXPECT_EQ(decoder.RestOfOutput(), "");
    ExpectEachCardReadOrTold(lines, decoder.Errors(), cards, status);
    // Two seconds of typing are far more than the kernel keeps (64 events): card A lost keys.
    EXPECT_GE(LostReports(decoder.Errors()), 1u);
    std::printf("held up %s: %zu of %zu cards read, %zu lost reports\n", heldUp.name, lines.size(),
                cards.size(), LostReports(decoder.Errors()));
}

INSTANTIATE_TEST_SUITE_P(
    ReaderDevice, DecoderHeldUp,
    testing::Values(HeldUp{"AfterTheFirstCardsStart", 3, true},
                    HeldUp{"InTheFirstCardsMiddle", CardA.size() / 2, true},
                    HeldUp{"JustBeforeTheFirstCardsEnter", CardA.size(), true},
                    HeldUp{"InTheMiddleWithTheSecondCardAfter", CardA.size() / 2, false}),
    [](const testing::TestParamInfo<HeldUp>& info) { return std::string(info.param.name); });

// Two cards typed with no pause between keys, faster than the decoder reads under emulation.
TEST(ReaderDevice, TwoCardsInABurstAreNeverOneLicence) {
    for (const std::u16string& card : {CardA, CardB, CardC}) {
        Expected(Ascii(card));
    }
    VirtualKeyboard reader(ReaderId, "Tolvik Test Reader");
    DecoderProcess decoder({"--reader", ReaderArgument});
    ASSERT_TRUE(WaitUntil([&] { return HeldByAnother(reader.Node()); }));
    reader.SetPause(false);
    reader.Type(CardA);
    reader.Enter();
    reader.Type(CardB);
    reader.Enter();
    reader.SetPause(true);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    reader.Type(CardC);
    reader.Enter();
    const std::vector<std::string> lines = LinesBefore(decoder, CardC);
    const int status = decoder.Stop(SIGTERM);
    EXPECT_EQ(decoder.RestOfOutput(), "");
    ExpectEachCardReadOrTold(lines, decoder.Errors(), {CardA, CardB}, status);
    std::printf("burst: %zu of 2 cards read, %zu lost reports\n", lines.size(),
                LostReports(decoder.Errors()));
}

// Another program holds the reader: the decoder cannot read it, and says so.
TEST(ReaderDevice, AReaderHeldByAnotherProgramAtTheStartIsAnError) {
    VirtualKeyboard reader(ReaderId, "Tolvik Test Reader");
    const int other = ::open(reader.Node().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::ioctl(other, EVIOCGRAB, 1), 0);
    const DecoderResult result = RunDecoder({"--reader", ReaderArgument});
    ::close(other);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "tolvik-decode: 0c2e:0b61: " + reader.Node() +
                              " cannot be held: Device or resource busy\n");
    EXPECT_EQ(result.out, "");
}

TEST(ReaderDevice, AKeyDownAtTheStartIsLetGoBeforeTheDeviceIsHeld) {
    VirtualKeyboard reader(ReaderId, "Tolvik Test Reader");
    reader.Key(KEY_LEFTSHIFT, 1);
    DecoderProcess decoder({"--reader", ReaderArgument});
    ASSERT_TRUE(WaitUntil([&] { return decoder.HasOpen(reader.Node()); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Onlooker onlooker(reader.Node());
    reader.Type(u"1");
    // Not held while Shift is down: its release reaches the others too.
    EXPECT_EQ(onlooker.KeyEvents(), 2);
    reader.Key(KEY_LEFTSHIFT, 0);
    EXPECT_EQ(onlooker.KeyEvents(), 1);
    // What reached the others is a line lost, up to its Enter; the next swipe is read.
    ASSERT_TRUE(WaitUntil([&] { return HeldByAnother(reader.Node()); }));
    reader.Enter();
    ASSERT_TRUE(decoder.WaitForError(LostReport));
    ASSERT_NO_FATAL_FAILURE(ExpectSwipeRead(reader, decoder));
    EXPECT_EQ(decoder.Errors(), LostReport);
}

TEST(ReaderDevice, AnIdUnpluggedIsWaitedForAndHeldAgainWhenPluggedIn) {
    DecoderProcess decoder({"--reader", ReaderArgument});
    ASSERT_TRUE(decoder.WaitForError("tolvik-decode: 0c2e:0b61: no such device; waiting for it\n"));
    auto reader = std::make_unique<VirtualKeyboard>(ReaderId, "Tolvik Test Reader");
    ASSERT_NO_FATAL_FAILURE(ExpectSwipeRead(*reader, decoder));
    const std::string node = reader->Node();
    reader.reset();
    ASSERT_TRUE(decoder.WaitForError(node + " unplugged; waiting for it\n"));
    // A keyboard in its place first, then the reader again.
    VirtualKeyboard keyboard(KeyboardId, "Tolvik Test Keyboard");
    reader = std::make_unique<VirtualKeyboard>(ReaderId, "Tolvik Test Reader");
    ASSERT_TRUE(WaitUntil([&] { return HeldByAnother(reader->Node()); }));
    EXPECT_FALSE(HeldByAnother(keyboard.Node()));
    ASSERT_NO_FATAL_FAILURE(ExpectSwipeRead(*reader, decoder));
    EXPECT_EQ(decoder.Stop(SIGTERM), 0);
}

TEST(ReaderDevice, AByIdLinkIsFollowedToTheNodeItNamesAfterAReplug) {
    const std::string link = "/dev/input/by-id/usb-Tolvik_Test_Reader_0001-event-kbd";
    std::filesystem::create_directories("/dev/input/by-id");
    struct RemoveLink {
        const std::string& link;
        ~RemoveLink() { std::filesystem::remove(link); }
    } removeLink{link};
    DecoderProcess decoder({"--reader", link});
    ASSERT_TRUE(decoder.WaitForError("not there; waiting for it\n"));
    // As udev makes and removes the link.
    VirtualKeyboard keyboard(KeyboardId, "Tolvik Test Keyboard");
    for (int plug = 0; plug < 2; ++plug) {
        VirtualKeyboard reader(ReaderId, "Tolvik Test Reader");
        std::filesystem::create_symlink("../" + reader.Sysname(), link);
        ASSERT_NO_FATAL_FAILURE(ExpectSwipeRead(reader, decoder));
        std::filesystem::remove(link);
    }
    EXPECT_FALSE(HeldByAnother(keyboard.Node()));
    EXPECT_EQ(decoder.Stop(SIGTERM), 0);
}

TEST(ReaderDevice, ABareNodeIsHeldAgainOnlyWhenItIsTheSameIdThere) {
    auto reader = std::make_unique<VirtualKeyboard>(ReaderId, "Tolvik Test Reader");
    const std::string node = reader->Node();
    DecoderProcess decoder({"--reader", node});
    ASSERT_TRUE(WaitUntil([&] { return HeldByAnother(node); }));
    reader.reset();
    ASSERT_TRUE(decoder.WaitForError(node + " unplugged; waiting for it\n"));
    {
        // The kernel gives the free number to the next device: a keyboard is not taken.
        VirtualKeyboard keyboard(KeyboardId, "Tolvik Test Keyboard");
        ASSERT_EQ(keyboard.Node(), node);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_FALSE(HeldByAnother(node));
        EXPECT_FALSE(decoder.HasOpen(node));
    }
    reader = std::make_unique<VirtualKeyboard>(ReaderId, "Tolvik Test Reader");
    ASSERT_EQ(reader->Node(), node);
    ASSERT_NO_FATAL_FAILURE(ExpectSwipeRead(*reader, decoder));
    EXPECT_EQ(decoder.Stop(SIGTERM), 0);
}

TEST(ReaderDevice, AnotherUserWithoutAccessIsToldTheCommandThatGivesIt) {
    VirtualKeyboard reader(ReaderId, "Tolvik Test Reader");
    for (const std::string& name : {ReaderArgument, reader.Node()}) {
        const DecoderResult result = RunDecoder({"--reader", name}, {}, true);
        EXPECT_EQ(result.status, 2) << name;
        EXPECT_EQ(result.err, "tolvik-decode: " + name + ": " + reader.Node() +
                                  ": Permission denied\nTo let the user at this seat read it: "
                                  "sudo tolvik-decode --allow-reader 0c2e:0b61\n");
        EXPECT_EQ(result.out, "");
    }
    EXPECT_FALSE(HeldByAnother(reader.Node()));
}

TEST(ReaderDevice, ANodeGivenItsAccessSoonAfterItAppearsIsHeld) {
    DecoderProcess decoder({"--reader", ReaderArgument}, true);
    ASSERT_TRUE(decoder.WaitForError("waiting for it\n"));
    VirtualKeyboard reader(ReaderId, "Tolvik Test Reader");
    // As udev gives the seat's user access, a moment after the node is made.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(::chmod(reader.Node().c_str(), 0604), 0);
    ASSERT_NO_FATAL_FAILURE(ExpectSwipeRead(reader, decoder));
    EXPECT_EQ(decoder.Stop(SIGTERM), 0);
    EXPECT_EQ(decoder.Errors(), "tolvik-decode: 0c2e:0b61: no such device; waiting for it\n"
                                "tolvik-decode: 0c2e:0b61: connected (" +
                                    reader.Node() + ")\n");
}

TEST(ReaderDevice, TheListHasEachKeyboardAndWhetherThisUserMayReadIt) {
    VirtualKeyboard keyboard(KeyboardId, "Tolvik Test Keyboard");
    VirtualKeyboard reader(ReaderId, "Tolvik Test Reader");
    // The guest's own keyboard (qemu's AT keyboard) is event0, before ours; its mouse is none.
    const std::string ownKeyboard = "/dev/input/event0\t0001:0001\t-\t";
    const DecoderResult root = RunDecoder({"--list-readers"});
    EXPECT_EQ(root.status, 0);
    EXPECT_EQ(root.out, ownKeyboard + "readable\tAT Translated Set 2 keyboard\n" + keyboard.Node() +
                            "\t1234:5678\t-\treadable\tTolvik Test Keyboard\n" + reader.Node() +
                            "\t0c2e:0b61\t-\treadable\tTolvik Test Reader\n");
    const DecoderResult other = RunDecoder({"--list-readers"}, {}, true);
    EXPECT_EQ(other.status, 0);
    EXPECT_EQ(other.out, ownKeyboard + "no access\tAT Translated Set 2 keyboard\n" +
                             keyboard.Node() + "\t1234:5678\t-\tno access\tTolvik Test Keyboard\n" +
                             reader.Node() + "\t0c2e:0b61\t-\tno access\tTolvik Test Reader\n");
}

// A device may call itself anything: a script reading the list through a pipe gets its name
// as one field of one line, with nothing in it that a terminal would act on.
TEST(ReaderDevice, TheListWrittenToAPipeEscapesWhatADeviceCallsItself) {
    VirtualKeyboard reader(ReaderId, "Evil \x1b]0;PWNED\x07\x1b[31mRED\x1b[0m \xc2\x9b\tX\xff");
    VirtualKeyboard thai(KeyboardId, "เครื่องอ่านบัตร");
    const DecoderResult listed = RunDecoder({"--list-readers"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_NE(listed.out.find("\n" + reader.Node() +
                              "\t0c2e:0b61\t-\treadable\tEvil \\x1b]0;PWNED\\x07\\x1b[31mRED"
                              "\\x1b[0m \\xc2\\x9b\\x09X\\xff\n"),
              std::string::npos)
        << listed.out;
    EXPECT_NE(listed.out.find("\n" + thai.Node() + "\t1234:5678\t-\treadable\tเครื่องอ่านบัตร\n"),
              std::string::npos)
        << listed.out;
    // Four Tabs a line, and no other control character.
    std::size_t lines = 0;
    for (std::size_t start = 0; start < listed.out.size(); ++lines) {
        const std::string line = listed.out.substr(start, listed.out.find('\n', start) - start);
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 4) << line;
        EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char c) {
            return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == '\x7f';
        })) << line;
        start += line.size() + 1;
    }
    EXPECT_EQ(lines, 3u); // the guest's own keyboard and ours
}

TEST(ReaderDevice, AllowReaderWritesOneRuleForTheIdAndNeedsRoot) {
    const std::string folder = "/tmp/udev-rules";
    std::filesystem::create_directories(folder);
    const std::vector<std::string> environment{"TOLVIK_UDEV_RULES_DIR=" + folder};
    const std::string rule = "SUBSYSTEM==\"input\", KERNEL==\"event*\", ATTRS{idVendor}==\"0c2e\", "
                             "ATTRS{idProduct}==\"0b61\", TAG+=\"uaccess\"";
    for (int time = 0; time < 2; ++time) {
        const DecoderResult result =
            RunDecoder({"--allow-reader", "0C2E:0B61"}, {}, false, environment);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, rule + "\n  " + (time == 0 ? "added to" : "already in") + " " +
                                  folder +
                                  "/70-tolvik-reader.rules\n"
                                  "udev is not running: the rule applies once it runs.\n");
    }
    const std::string rules = FileText(folder + "/70-tolvik-reader.rules");
    // The file's comment, then the rule below the comment that says whose it is.
    EXPECT_EQ(std::count(rules.begin(), rules.end(), '\n'), 3);
    EXPECT_NE(rules.find("# Written by tolvik-decode --allow-reader 0c2e:0b61\n" + rule + "\n"),
              std::string::npos);

    const DecoderResult other = RunDecoder({"--allow-reader", "0c2e:0b61"}, {}, true, environment);
    EXPECT_EQ(other.status, 2);
    EXPECT_EQ(other.err, "tolvik-decode: --allow-reader writes a udev rule and needs root:\n"
                         "  sudo tolvik-decode --allow-reader 0c2e:0b61\n");
    EXPECT_EQ(FileText(folder + "/70-tolvik-reader.rules"), rules);
}

// The time from the reader's Enter to the decoder's line, for 50 swipes: its median.
int Measure() {
    VirtualKeyboard reader(ReaderId, "Tolvik Test Reader");
    DecoderProcess decoder({"--reader", ReaderArgument});
    if (!WaitUntil([&] { return HeldByAnother(reader.Node()); })) {
        return 1;
    }
    std::vector<double> milliseconds;
    for (int swipe = 0; swipe < 50; ++swipe) {
        reader.Type(Utf16(Swipe()));
        // From just before Enter's event is written, with no pause after it.
        reader.SetPause(false);
        const auto pressed = std::chrono::steady_clock::now();
        reader.Key(KEY_ENTER, 1);
        const std::optional<std::string> line = decoder.ReadLine();
        const auto read = std::chrono::steady_clock::now();
        reader.Key(KEY_ENTER, 0);
        reader.SetPause(true);
        if (!line) {
            return 1;
        }
        milliseconds.push_back(std::chrono::duration<double, std::milli>(read - pressed).count());
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("Enter to line: median %.2f ms, fastest %.2f ms, slowest %.2f ms (50 swipes, in a "
                "guest under software emulation: an upper bound)\n",
                (milliseconds[24] + milliseconds[25]) / 2, milliseconds.front(),
                milliseconds.back());
    return decoder.Stop(SIGTERM);
}

} // namespace
} // namespace tolvik::readerdevice::guest

int main(int argc, char** argv) {
    using namespace tolvik::readerdevice::guest;
    // The window's device source runs on Qt Core's event loop.
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const bool measure = argc >= 2 && std::string(argv[1]) == "--measure";
    // The guest with this machine's root (an X server, tolvik-reader): --type's test alone.
    const bool desktop = argc >= 2 && std::string(argv[1]) == "--desktop";
    const int first = measure ? 2 : desktop ? 5 : 1;
    if (argc < first + 2) {
        std::fprintf(stderr,
                     "usage: reader_guest_tests [--measure | --desktop READER FORM RESULTS] "
                     "DECODER SWIPES [gtest options]\n");
        return 2;
    }
    DecoderPath = argv[first];
    SwipesPath = argv[first + 1];
    const std::string filter = GTEST_FLAG_GET(filter);
    if (desktop) {
        TypingReaderPath = argv[2];
        TypingFormPath = argv[3];
        TypingResultsPath = argv[4];
        TypingSwipesPath = SwipesPath;
        if (filter == "*") {
            GTEST_FLAG_SET(filter, "TypeIntoForm.*");
        }
    } else {
        // The initramfs guest has no X server.
        GTEST_FLAG_SET(filter, filter + (filter.find('-') == std::string::npos ? "-" : ":") +
                                   "TypeIntoForm.*");
    }
    return measure ? Measure() : RUN_ALL_TESTS();
}
