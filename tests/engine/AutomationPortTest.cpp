// The automation port's transport: lines in through a pipe, answers out through another.

#include <fcntl.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "engine/automation/AutomationCommands.h"
#include "engine/automation/AutomationPort.h"

namespace eng {
namespace {

using namespace std::chrono_literals;
using Kind = AutomationPort::Input::Kind;

// Generous: the reader gets the data at once; this only bounds a broken run.
constexpr auto kPatience = 20s;

// Owns both ends of a pipe. An end that is closed is set to -1, so a test can close one early and
// the destructor will not close it again.
class Pipe {
public:
    Pipe() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
        readFd = fds[0];
        writeFd = fds[1];
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    void Write(std::string_view data) const {
        // write() may take only a part of the data, so the rest is offered again. It blocks while
        // the pipe is full, which is why tests with much input write from a second thread.
        while (!data.empty()) {
            ssize_t n = ::write(writeFd, data.data(), data.size());
            if (n < 0) throw std::runtime_error("write failed");
            data.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    std::string ReadAvailable(std::size_t size) const {
        std::string out(size, '\0');
        std::size_t got = 0;
        // Reads until `size` bytes are there, or until the end of the input or an error. While the
        // write end is open, asking for more than was written blocks, so callers pass the exact
        // length.
        while (got < size) {
            ssize_t n = ::read(readFd, out.data() + got, size - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        out.resize(got);
        return out;
    }
    void CloseRead() {
        if (readFd >= 0) ::close(readFd);
        readFd = -1;
    }
    void CloseWrite() {
        if (writeFd >= 0) ::close(writeFd);
        writeFd = -1;
    }
    int readFd = -1;
    int writeFd = -1;
};

class AutomationPortTest : public ::testing::Test {
protected:
    AutomationPort::Input Take() {
        std::optional<AutomationPort::Input> input = port.Next(kPatience);
        if (!input) {
            ADD_FAILURE() << "no input arrived";
            // Returning End lets the test go on and fail on the kind, instead of reading an empty
            // optional.
            return {Kind::End, {}, 0};
        }
        return *input;
    }
    std::string TakeLine() {
        AutomationPort::Input input = Take();
        EXPECT_EQ(input.kind, Kind::Line);
        return input.text;
    }

    Pipe in;
    Pipe out;
    // Declared last, so it is destroyed first: the port is gone before the pipes close the
    // descriptors it was given.
    AutomationPort port{in.readFd, out.writeFd};
};

TEST_F(AutomationPortTest, SplitsInputIntoLinesWhateverTheWritesLookLike) {
    port.Start();
    in.Write("{\"cmd\":");
    // This write finishes the first line, holds the second whole and begins the third, so neither
    // the start nor the end of a line matches a write.
    in.Write("\"state\"}\n{\"cmd\":\"a\"}\n{\"cmd\"");
    in.Write(":\"b\"}\r\n\n");
    in.Write("last without newline");
    // Closing the write end is what produces the End input, and it also completes the last line,
    // which has no newline.
    in.CloseWrite();
    EXPECT_EQ(TakeLine(), "{\"cmd\":\"state\"}");
    EXPECT_EQ(TakeLine(), "{\"cmd\":\"a\"}");
    EXPECT_EQ(TakeLine(), "{\"cmd\":\"b\"}");  // the '\r' of a CRLF line is dropped
    // The second '\n' after the CRLF makes an empty line. The port passes it on; ignoring blank
    // lines is left to AutomationCommands.
    EXPECT_EQ(TakeLine(), "");
    EXPECT_EQ(TakeLine(), "last without newline");
    EXPECT_EQ(Take().kind, Kind::End);
    EXPECT_EQ(Take().kind, Kind::End);  // and it stays at the end
}

TEST_F(AutomationPortTest, RefusesAnOverlongLineAndReadsOnAfterIt) {
    port.Start();
    // More than three times the limit and not a multiple of it, so a count that loses or rounds a
    // chunk would show in the reported length.
    const std::size_t length = AutomationCommands::kMaxLineBytes * 3 + 17;
    std::thread writer([&] {
        in.Write("before\n");
        in.Write(std::string(length, 'x') + "\nafter\n");
        in.Write(std::string(AutomationCommands::kMaxLineBytes + 1, 'y'));  // cut off by the end
        in.CloseWrite();
    });
    EXPECT_EQ(TakeLine(), "before");
    AutomationPort::Input tooLong = Take();
    EXPECT_EQ(tooLong.kind, Kind::TooLong);
    EXPECT_EQ(tooLong.length, length);
    // Only the length of a refused line is reported, its text is not kept.
    EXPECT_TRUE(tooLong.text.empty());
    EXPECT_EQ(TakeLine(), "after");
    EXPECT_EQ(Take().kind, Kind::TooLong);
    EXPECT_EQ(Take().kind, Kind::End);
    writer.join();
}

TEST_F(AutomationPortTest, ALineAtTheLimitIsKept) {
    port.Start();
    std::thread writer([&] {
        // The newline does not count: kMaxLineBytes characters plus '\n' is still a line within
        // the limit.
        in.Write(std::string(AutomationCommands::kMaxLineBytes, 'z') + "\n");
        in.CloseWrite();
    });
    EXPECT_EQ(TakeLine().size(), AutomationCommands::kMaxLineBytes);
    EXPECT_EQ(Take().kind, Kind::End);
    writer.join();
}

TEST_F(AutomationPortTest, KeepsEveryLineInOrderWhenTheQueueFillsUp) {
    port.Start();
    // Four times what the queue holds, so the reader may have to wait for room. If it dropped
    // lines instead, the numbers would show a gap.
    const int count = static_cast<int>(AutomationPort::kMaxQueuedLines) * 4;
    std::thread writer([&] {
        for (int i = 0; i < count; ++i) in.Write(std::to_string(i) + "\n");
        in.CloseWrite();
    });
    for (int i = 0; i < count; ++i) ASSERT_EQ(TakeLine(), std::to_string(i));
    EXPECT_EQ(Take().kind, Kind::End);
    writer.join();
}

TEST_F(AutomationPortTest, NextGivesNothingWhileNoInputCame) {
    port.Start();
    // An empty result means "nothing yet", unlike End, which means that nothing more will come.
    EXPECT_FALSE(port.Next(1ms));
    in.Write("now\n");
    EXPECT_EQ(TakeLine(), "now");
}

TEST_F(AutomationPortTest, StopEndsAReaderThatIsWaitingForInput) {
    port.Start();
    in.Write("one\n");
    // Taking a line first proves that the reader is running before Stop() is called.
    EXPECT_EQ(TakeLine(), "one");
    port.Stop();  // the input is still open: the reader must not wait for it
    SUCCEED();
}

TEST_F(AutomationPortTest, StopEndsAReaderThatIsWaitingForRoomInTheQueue) {
    port.Start();
    std::thread writer([&] {
        std::string many;
        for (std::size_t i = 0; i < AutomationPort::kMaxQueuedLines * 2; ++i) many += "x\n";
        in.Write(many);
    });
    writer.join();  // all in the pipe; the reader is now stuck on a full queue
    // Of the 2N lines, 2N - 1 are left for a queue of N, so the reader can refill the free slot
    // and be stuck again when Stop() comes.
    EXPECT_EQ(TakeLine(), "x");
    port.Stop();
}

TEST_F(AutomationPortTest, AnswersAreWrittenAsWholeLines) {
    // No Start() here: answering does not depend on the reader.
    EXPECT_TRUE(port.Answer("{\"ok\":true}"));
    EXPECT_TRUE(port.Answer("{\"ok\":false,\"error\":\"x\"}"));
    const std::string expected = "{\"ok\":true}\n{\"ok\":false,\"error\":\"x\"}\n";
    EXPECT_EQ(out.ReadAvailable(expected.size()), expected);
}

TEST_F(AutomationPortTest, AnswerReportsAClosedOutput) {
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    // Writing to a pipe that nobody reads raises SIGPIPE, which ends the process by default. When
    // it is ignored, the write fails with an error and Answer() can return false. The setting is
    // process-wide, so the old one is put back at the end.
    sigaction(SIGPIPE, &ignore, &old);
    out.CloseRead();
    EXPECT_FALSE(port.Answer("{\"ok\":true}"));
    sigaction(SIGPIPE, &old, nullptr);
}

}  // namespace
}  // namespace eng
