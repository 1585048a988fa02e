/*
 * Keeps a set of the commands 0..255 as 256 bits in 32 bytes: command c is bit c & 7 of byte c >>
 * 3. For example, command 19 is mask 0x08 in byte 2. Commands outside the range are never members
 * and are ignored when added or removed. The set operations work byte by byte.
 */
#include "tv/cmdset.h"

#include <cstddef>

namespace {
bool inRange(int cmd) { return cmd >= 0 && cmd < 256; }
uchar mask(int cmd) { return static_cast<uchar>(1u << (cmd & 7)); }
} // namespace

Boolean TCommandSet::has(int cmd) const
{
    return inRange(cmd) && (cmds[cmd >> 3] & mask(cmd)) != 0;
}

void TCommandSet::enableCmd(int cmd)
{
    if (inRange(cmd))
        cmds[cmd >> 3] |= mask(cmd);
}

void TCommandSet::disableCmd(int cmd)
{
    if (inRange(cmd))
        cmds[cmd >> 3] &= static_cast<uchar>(~mask(cmd));
}

void TCommandSet::enableCmd(const TCommandSet& tc)
{
    *this |= tc;
}

// Clears just the bits that are set in tc and leaves the rest.
void TCommandSet::disableCmd(const TCommandSet& tc)
{
    for (std::size_t i = 0; i < cmds.size(); ++i)
        cmds[i] &= static_cast<uchar>(~tc.cmds[i]);
}

void TCommandSet::enableCmd(int cmdStart, int cmdEnd)
{
    // Both ends are included; a start after the end changes nothing, and any part outside 0..255
    // is skipped.
    for (int c = cmdStart; c <= cmdEnd; ++c)
        enableCmd(c);
}

void TCommandSet::disableCmd(int cmdStart, int cmdEnd)
{
    for (int c = cmdStart; c <= cmdEnd; ++c)
        disableCmd(c);
}

Boolean TCommandSet::isEmpty() const
{
    // The set is empty only if all 32 bytes are zero.
    for (uchar c : cmds)
        if (c)
            return False;
    return True;
}

TCommandSet& TCommandSet::operator&=(const TCommandSet& tc)
{
    for (std::size_t i = 0; i < cmds.size(); ++i)
        cmds[i] &= tc.cmds[i];
    return *this;
}

TCommandSet& TCommandSet::operator|=(const TCommandSet& tc)
{
    for (std::size_t i = 0; i < cmds.size(); ++i)
        cmds[i] |= tc.cmds[i];
    return *this;
}
