/*
 * Names the command numbers that views exchange in events: window and dialog commands from 0,
 * editing and window-arranging commands from 20, and from 50 the broadcasts views send one
 * another.
 */
#pragma once
// The classic command numbers. Commands 0..255 can be disabled through
// TCommandSet; the framework keeps 0..99 for itself.
#include "tv/ttypes.h"

constexpr ushort cmValid = 0;
constexpr ushort cmQuit = 1;
constexpr ushort cmError = 2;
constexpr ushort cmMenu = 3;
constexpr ushort cmClose = 4;
constexpr ushort cmZoom = 5;
constexpr ushort cmResize = 6;
constexpr ushort cmNext = 7;
constexpr ushort cmPrev = 8;
constexpr ushort cmHelp = 9;
constexpr ushort cmOK = 10;
constexpr ushort cmCancel = 11;
constexpr ushort cmYes = 12;
constexpr ushort cmNo = 13;
// TDialog sends this as a broadcast when Enter is pressed, although it is listed among the
// commands.
constexpr ushort cmDefault = 14;

constexpr ushort cmCut = 20;
constexpr ushort cmCopy = 21;
constexpr ushort cmPaste = 22;
constexpr ushort cmUndo = 23;
constexpr ushort cmClear = 24;
constexpr ushort cmTile = 25;
constexpr ushort cmCascade = 26;

// Broadcasts.
constexpr ushort cmReceivedFocus = 50;
// TDeskTop asks valid with this before it moves the focus to another window.
constexpr ushort cmReleasedFocus = 51;
constexpr ushort cmCommandSetChanged = 52;
constexpr ushort cmScrollBarChanged = 53;
constexpr ushort cmScrollBarClicked = 54;
constexpr ushort cmSelectWindowNum = 55;
constexpr ushort cmListItemSelected = 56;
constexpr ushort cmRecordHistory = 60;
constexpr ushort cmGrabDefault = 61;
constexpr ushort cmReleaseDefault = 62;
