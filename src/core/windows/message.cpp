/*
 * Makes an empty message and gives the class its run-time identity.
 */
#include "core/windows/message.h"

TMessage* TMessage::Create() { return new TMessage(kGeneric, TString()); }

const void* TMessage::ClassId() { return reinterpret_cast<const void*>(&TMessage::Create); }
