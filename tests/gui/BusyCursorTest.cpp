// The busy cursor as the X server shows it over the window while a long command blocks the
// event loop: read on a connection and a thread of the test's own, since the toolkit's thread
// is busy with the command.
#include "GuiTestSupport.h"
#include "TempFolder.h"
#include "XServerView.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <wx/cursor.h>
#include <wx/frame.h>

namespace {

using Clock = std::chrono::steady_clock;

struct CursorSample {
    Clock::time_point at; // when the server's answer came back
    CursorPicture picture;
};

// Reads the server's cursor every few milliseconds until stopped.
class CursorWatch {
public:
    CursorWatch() : thread_([this] { run(); }) {}
    ~CursorWatch() { stop(); }
    std::vector<CursorSample> stop() {
        stopping_ = true;
        if (thread_.joinable())
            thread_.join();
        return samples_;
    }

private:
    void run() {
        XServerView server;
        while (!stopping_) {
            CursorPicture picture = server.cursor();
            samples_.push_back({Clock::now(), std::move(picture)});
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
    }
    std::atomic<bool> stopping_{false};
    std::vector<CursorSample> samples_; // read once the thread has ended
    std::thread thread_;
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

    // A window under the pointer with the busy cursor, as a file dialog would be there just
    // before a command runs. While it is shown the test learns each picture of the busy
    // cursor (animated themes show many, one after another).
    wxFrame* coverThePointer() {
        wxFrame* cover = new wxFrame(nullptr, wxID_ANY, "cover", pointer - wxPoint(40, 40),
                                     wxSize(80, 80), wxBORDER_NONE);
        cover->SetCursor(wxCursor(wxCURSOR_WAIT));
        cover->Show();
        EXPECT_TRUE(waitFor([&] { return server.cursor() != normal; }))
            << "the busy cursor never showed over a window of its own";
        if (busyFrames.empty()) {
            const Clock::time_point end = Clock::now() + std::chrono::milliseconds(1500);
            while (Clock::now() < end) {
                CursorPicture picture = server.cursor();
                if (!isOneOf(picture, busyFrames) && !isBlank(picture))
                    busyFrames.push_back(std::move(picture));
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
        }
        EXPECT_FALSE(isOneOf(normal, busyFrames));
        return cover;
    }

    // Runs `command` right after the window under the pointer went away, without letting the
    // toolkit see the pointer arrive over the main window, and checks what the server showed:
    // the busy cursor for (nearly) the whole command, then the normal cursor again.
    void expectBusyThroughout(const std::function<void()>& command) {
        wxFrame* cover = coverThePointer();
        CursorWatch watch;
        cover->Hide();
        const Clock::time_point start = Clock::now();
        command();
        const Clock::time_point end = Clock::now();
        cover->Destroy();
        EXPECT_TRUE(waitFor([&] { return server.cursor() == normal; }))
            << "the normal cursor did not come back";
        const std::vector<CursorSample> samples = watch.stop();

        int during = 0, busyDuring = 0, other = 0;
        size_t firstBusy = samples.size(), lastBusy = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            const bool busy = isBusy(samples[i].picture);
            other += !busy && samples[i].picture != normal;
            if (busy) {
                firstBusy = std::min(firstBusy, i);
                lastBusy = i;
            }
            if (samples[i].at >= start && samples[i].at <= end) {
                ++during;
                busyDuring += busy;
            }
        }
        ASSERT_GE(during, 20) << "the command was too short to watch";
        EXPECT_GE(busyDuring, during * 9 / 10)
            << busyDuring << " of " << during << " readings during the command showed it busy";
        ASSERT_LT(firstBusy, samples.size()) << "the busy cursor never showed";
        for (size_t i = firstBusy; i <= lastBusy; ++i)
            EXPECT_TRUE(isBusy(samples[i].picture)) << "not busy at reading " << i;
        EXPECT_EQ(samples.back().picture, normal);
        EXPECT_EQ(other, 0) << "readings that showed neither cursor";
    }
};

} // namespace

TEST_F(BusyCursorOnScreen, WhileALargeMapOpensAndIsSaved) {
    TempFolder folder;
    const std::string path = folder.write("grande.xml", emptyMapFile(4096));
    expectBusyThroughout([&] {
        CaptureStdout quiet;
        wxTEST_DIALOG(sendCommand(kOpenId), wxExpectModal<wxFileDialog>(path));
    });
    ASSERT_EQ(frame().map.width, 4096);

    const std::string copy = folder.file("copie.xml");
    expectBusyThroughout(
        [&] { wxTEST_DIALOG(sendCommand(kSaveAsId), wxExpectModal<wxFileDialog>(copy)); });
    EXPECT_EQ(frame().fileName, copy);
}
