// SPDX-License-Identifier: MIT
// The check that the dialogue tests share, on whichever runSession their program links.
#include "dialogue.h"

#include <gtest/gtest.h>

void expectDialogues(const std::vector<Dialogue>& dialogues)
{
    for (const Dialogue& d : dialogues) {
        const Session s = runSession(d.input);
        EXPECT_EQ(s.output, d.expected) << '"' << d.input << '"';
        EXPECT_EQ(s.status, 0) << '"' << d.input << '"';
    }
}
