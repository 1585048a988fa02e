#pragma once
// Every menu command's dialog lives for one action: tested with the
// application's validView (which destroys a view that refuses to open),
// run modally on the desktop, then destroyed.
class TView;

void runModal(TView* view);
