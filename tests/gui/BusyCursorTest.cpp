// The busy cursor as the X server shows it over the window while a long command blocks the
// event loop: read on a connection and a thread of the test's own, since the toolkit's thread
// is busy with the command.
#include "GuiTestSupport.h"
#include "TempFolder.h"
#include "XServerView.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>
#include <wx/cursor.h>
#include <wx/frame.h>

namespace {

using Clock = std::chrono::steady_clock;

// How many readings of the cursor a command's work must last to be judged, and the side of
// the largest map, the longest work there is.
constexpr int kReadings = 20;
constexpr int kLargestSide = 4096;

struct CursorSample {
    Clock::time_point at; // when the server's answer came back
    CursorPicture picture;
};

// Reads the server's cursor every few milliseconds until stopped; notes when `appearing`
// (when given) first exists.
class CursorWatch {
public:
    explicit CursorWatch(std::string appearing = "")
        : appearing_(std::move(appearing)), thread_([this] { run(); }) {}
    ~CursorWatch() { stop(); }
    std::vector<CursorSample> stop() {
        stopping_ = true;
        if (thread_.joinable())
            thread_.join();
        return samples_;
    }
    Clock::time_point appearedAt() const { return appearedAt_; } // once stopped

private:
    void run() {
        XServerView server;
        while (!stopping_) {
            CursorPicture picture = server.cursor();
            samples_.push_back({Clock::now(), std::move(picture)});
            if (!appearing_.empty() && appearedAt_ == Clock::time_point() &&
                access(appearing_.c_str(), F_OK) == 0)
                appearedAt_ = Clock::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
    }
    std::string appearing_;
    std::atomic<bool> stopping_{false};
    std::vector<CursorSample> samples_; // read once the thread has ended
    Clock::time_point appearedAt_;      // likewise
    std::thread thread_;
};

// When a command's work started and ended.
struct Work {
    Clock::time_point started, ended;
};

// Answers the file dialog with `path`, noting the time: the command's work starts right
// after (making the dialog took its own time before).
class AnswerFileDialog : public wxExpectModalBase<wxFileDialog, AnswerFileDialog> {
public:
    AnswerFileDialog(std::string path, Clock::time_point* answeredAt)
        : path_(std::move(path)), answeredAt_(answeredAt) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override {
        dialog->SetPath(path_);
        *answeredAt_ = Clock::now();
        return wxID_OK;
    }

private:
    std::string path_;
    Clock::time_point* answeredAt_;
};

// Notes when something is first written to std::cout, and drops what is written.
class NoteFirstOutput : public std::streambuf {
public:
    explicit NoteFirstOutput(Clock::time_point* at) : at_(at), next_(std::cout.rdbuf(this)) {}
    ~NoteFirstOutput() override { std::cout.rdbuf(next_); }

protected:
    int overflow(int c) override {
        note();
        return c;
    }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        note();
        return n;
    }

private:
    void note() {
        if (*at_ == Clock::time_point())
            *at_ = Clock::now();
    }
    Clock::time_point* at_;
    std::streambuf* next_;
};

bool isOneOf(const CursorPicture& picture, const std::vector<CursorPicture>& pictures) {
    return std::find(pictures.begin(), pictures.end(), picture) != pictures.end();
}

bool isBlank(const CursorPicture& picture) {
    return std::all_of(picture.argb.begin(), picture.argb.end(),
                       [](uint32_t pixel) { return (pixel >> 24) == 0; });
}

// A map file of `side` x `side` empty cells, long enough to load that the cursor is read many
// times meanwhile.
std::string emptyMapFile(int side) {
    const std::string row = "\"" + std::string(side - 1, ',') + "\"\n";
    std::string text = "<Map Name=\"Grande\" Width=\"" + std::to_string(side) + "\" Height=\"" +
                       std::to_string(side) + "\" ReadOnly=\"1\">\n<Data>\n";
    text.reserve(text.size() + row.size() * side + 64);
    for (int y = 0; y < side; ++y)
        text += row;
    return text + "</Data>\n<Gateways>\"0,0\"</Gateways>\n</Map>\n";
}

class BusyCursorOnScreen : public GuiTest {
protected:
    XServerView server;
    CursorPicture normal;                  // over the drawing panel, nothing going on
    std::vector<CursorPicture> busyFrames; // every picture the busy cursor shows
    wxPoint pointer;

    // Whether the server shows the busy cursor. An animated cursor is read back as a blank
    // picture of its own from the moment it is set until its first frame is shown.
    bool isBusy(const CursorPicture& picture) const {
        return isOneOf(picture, busyFrames) || (busyFrames.size() > 1 && isBlank(picture));
    }

    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(server.connected()) << "no second connection to the X server";
        pointer = frame().sdlPanel->GetScreenRect().GetPosition() + wxPoint(300, 200);
        Mouse().moveTo(pointer);
        normal = steadyCursor();
    }

    // The cursor once it stops changing between two readings.
    CursorPicture steadyCursor() {
        CursorPicture last = server.cursor(), now;
        EXPECT_TRUE(waitFor([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            now = server.cursor();
            const bool same = now == last;
            last = now;
            return same;
        }));
        return now;
    }

    // A window under the pointer, as a file dialog would be there just before a command runs.
    // It shows the busy cursor first, so that the test learns each of its pictures (animated
    // themes show many, one after another), then a hand, neither busy nor normal.
    wxFrame* coverThePointer() {
        wxFrame* cover = new wxFrame(nullptr, wxID_ANY, "cover", pointer - wxPoint(40, 40),
                                     wxSize(80, 80), wxBORDER_NONE);
        cover->SetCursor(wxCursor(wxCURSOR_WAIT));
        cover->Show();
        EXPECT_TRUE(waitFor([&] { return server.cursor() != normal; }))
            << "the busy cursor never showed over a window of its own";
        // Until no new picture shows for a while (the test program asks for still cursors,
        // but a theme may still animate its own).
        Clock::time_point lastNew = Clock::now();
        const Clock::time_point giveUp = lastNew + std::chrono::seconds(10);
        while (Clock::now() - lastNew < std::chrono::milliseconds(600) && Clock::now() < giveUp) {
            CursorPicture picture = server.cursor();
            if (!isOneOf(picture, busyFrames) && !isBlank(picture)) {
                busyFrames.push_back(std::move(picture));
                lastNew = Clock::now();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        EXPECT_FALSE(isOneOf(normal, busyFrames));
        cover->SetCursor(wxCursor(wxCURSOR_HAND));
        EXPECT_TRUE(waitFor([&] {
            const CursorPicture shown = server.cursor();
            return shown != normal && !isBusy(shown);
        })) << "the hand never showed";
        return cover;
    }

    // Runs `command` right after the window under the pointer went away, without letting the
    // toolkit see the pointer arrive over the main window, and checks what the server showed:
    // the busy cursor for (nearly) the whole work, then the normal cursor again. The command
    // notes when its work starts; it ends when the command notes it, or when
    // `fileWrittenAtTheEnd` appears. Returns false, judging nothing of the work, when it was
    // too short for the cursor to be read kReadings times meanwhile, unless `mustWatch`.
    bool expectBusyThroughout(const std::function<void(Work&)>& command,
                              const std::string& fileWrittenAtTheEnd, bool mustWatch) {
        wxFrame* cover = coverThePointer();
        CursorWatch watch(fileWrittenAtTheEnd);
        cover->Hide();
        Work work;
        command(work);
        cover->Destroy();
        EXPECT_TRUE(waitFor([&] { return server.cursor() == normal; }))
            << "the normal cursor did not come back";
        const std::vector<CursorSample> samples = watch.stop();
        if (!fileWrittenAtTheEnd.empty())
            work.ended = watch.appearedAt();
        if (work.started == Clock::time_point() || work.ended <= work.started) {
            ADD_FAILURE() << "the work's start or end was not seen";
            return true;
        }

        int during = 0, busyDuring = 0;
        size_t firstBusy = samples.size(), lastBusy = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            const bool busy = isBusy(samples[i].picture);
            if (busy) {
                firstBusy = std::min(firstBusy, i);
                lastBusy = i;
            }
            if (samples[i].at >= work.started && samples[i].at <= work.ended) {
                ++during;
                busyDuring += busy;
            }
        }
        if (during < kReadings && !mustWatch)
            return false;
        EXPECT_GE(during, kReadings) << "the work was too short to watch";
        EXPECT_GE(busyDuring, during * 9 / 10)
            << busyDuring << " of " << during << " readings during the work showed it busy";
        if (firstBusy == samples.size()) {
            ADD_FAILURE() << "the busy cursor never showed";
            return true;
        }
        // Busy without a break once it shows, then normal again. (Before it, the hand may
        // still show while the server has not yet taken the covering window away.)
        int breaks = 0, notNormalAfter = 0;
        for (size_t i = firstBusy; i <= lastBusy; ++i)
            breaks += !isBusy(samples[i].picture);
        for (size_t i = lastBusy + 1; i < samples.size(); ++i)
            notNormalAfter += samples[i].picture != normal;
        EXPECT_EQ(breaks, 0) << "readings in the busy run that were not busy";
        EXPECT_EQ(notNormalAfter, 0) << "readings after the busy run that were not normal";
        return true;
    }
};

} // namespace

TEST_F(BusyCursorOnScreen, WhileALargeMapOpensAndIsSaved) {
    // A map just large enough for the cursor to be read many times while each command works:
    // its side doubles, up to the largest map, while a command is over too soon to watch.
    TempFolder folder;
    for (int side = 2048; side <= kLargestSide; side *= 2) {
        SCOPED_TRACE("a map of " + std::to_string(side) + " x " + std::to_string(side));
        const bool largest = side == kLargestSide;
        const std::string path = folder.write("grande.xml", emptyMapFile(side));
        // The open's work ends when the map, read, is handed to the editor (its trace line).
        const bool opened = expectBusyThroughout(
            [&](Work& work) {
                NoteFirstOutput trace(&work.ended);
                wxTEST_DIALOG(sendCommand(kOpenId), AnswerFileDialog(path, &work.started));
            },
            "", largest);
        ASSERT_EQ(frame().map.width, side);
        if (!opened)
            continue;

        const std::string copy = folder.file("copie-" + std::to_string(side) + ".xml");
        const bool saved = expectBusyThroughout(
            [&](Work& work) {
                wxTEST_DIALOG(sendCommand(kSaveAsId), AnswerFileDialog(copy, &work.started));
            },
            copy, largest);
        EXPECT_EQ(frame().fileName, copy);
        if (saved)
            break;
    }
}
