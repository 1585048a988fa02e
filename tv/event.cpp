/*
 * Starting values of the queue's shared mouse timings and input flags.
 */
#include "tv/event.h"

ushort TEventQueue::doubleDelay = 400;
ushort TEventQueue::repeatDelay = 400;
ushort TEventQueue::autoDelay = 60;
Boolean TEventQueue::mouseEvents = True;
Boolean TEventQueue::inputClosed = False;
