/*
 * Declares the command set, a fixed 256-bit set with no heap storage. Its operators are thin
 * wrappers: + and - add or remove a single command or a whole set, & and | intersect or join two
 * sets, and == compares the bits.
 */
#pragma once
// A set of the commands 0..255, the ones that can be disabled.
#include "tv/ttypes.h"

#include <array>

class TCommandSet {
public:
    TCommandSet() = default;

    Boolean has(int cmd) const;
    void enableCmd(int cmd);
    void disableCmd(int cmd);
    void enableCmd(const TCommandSet& tc);
    void disableCmd(const TCommandSet& tc);
    void enableCmd(int cmdStart, int cmdEnd);
    void disableCmd(int cmdStart, int cmdEnd);
    Boolean isEmpty() const;

    TCommandSet& operator+=(int cmd) { enableCmd(cmd); return *this; }
    TCommandSet& operator-=(int cmd) { disableCmd(cmd); return *this; }
    TCommandSet& operator+=(const TCommandSet& tc) { enableCmd(tc); return *this; }
    TCommandSet& operator-=(const TCommandSet& tc) { disableCmd(tc); return *this; }
    TCommandSet& operator&=(const TCommandSet& tc);
    TCommandSet& operator|=(const TCommandSet& tc);
    // a is taken by value, so the result is a new set and the caller's operands are left
    // unchanged.
    friend TCommandSet operator&(TCommandSet a, const TCommandSet& b) { return a &= b; }
    friend TCommandSet operator|(TCommandSet a, const TCommandSet& b) { return a |= b; }
    // The default comparison compares the two arrays, so the sets are equal when they hold the
    // same commands.
    friend bool operator==(const TCommandSet&, const TCommandSet&) = default;

private:
    // 32 bytes hold 256 bits, and the empty braces zero them, so a new set holds no commands.
    std::array<uchar, 32> cmds{};
};
