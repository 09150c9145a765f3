// SPDX-License-Identifier: MIT
// Standard streams that fail at every point of a session, in-process.
#include "failing.h"
#include "inprocess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Every kind of read: settings with rejections, both rules, a game of each mover with a
// rejected move, and both pauses. The maximum of 1 makes every move forced.
const std::string script = "n 0 3 m 0 1 l w x c u p 0 1 1 c c p 1 c q\n";

TEST(StreamFailure, AReadThatFailsAnywhereEndsAsTheEndOfInputThereWithStatusOne)
{
    const size_t quit = script.find('q');
    for (size_t cut = 0; cut <= quit; ++cut) {
        const Session atEnd = runSession(script.substr(0, cut));
        FailingInput input(script.substr(0, cut));
        EXPECT_EQ(faultOfFailedRead(runSessionOn(input), atEnd), "") << cut;
    }
}

TEST(StreamFailure, AWriteThatFailsAnywhereEndsTheSessionWithoutAnotherRead)
{
    // Beside the whole script, inputs that run dry in a number, at a prompt and at the pause:
    // a write that fails after that still counts, down to the line end that finishes the prompt.
    for (const std::string& typed : {script, std::string("n 12"), std::string("n"), std::string("n 1 p 1")}) {
        const std::string whole = runSession(typed).output;
        for (size_t room = 0; room < whole.size(); ++room) {
            FailingOutput output(room);
            FailingInput input(typed, &output.failed());
            const InProcessRun failed = runSessionOn(input, &output);
            SCOPED_TRACE(testing::Message() << '"' << typed << "\" room " << room);
            EXPECT_EQ(output.written(), whole.substr(0, room));
            EXPECT_EQ(input.bytesReadAfterOutputFailed(), 0u);
            EXPECT_EQ(failed.session.status, 1);
            ASSERT_EQ(failed.errors, writeFailure(std::strerror(ENOSPC)));
        }
    }
}

TEST(StreamFailure, OutputWithRoomForTheWholeDialogueEndsWithStatusZero)
{
    const std::string whole = runSession(script).output;
    FailingOutput exact(whole.size());
    FailingInput input(script);
    EXPECT_EQ(runSessionOn(input, &exact).session.status, 0);
    EXPECT_EQ(exact.written(), whole);
}

} // namespace
