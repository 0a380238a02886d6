#pragma once

// QScintilla's headers use Qt's bare "signals" and "slots" words, which this project
// switches off; they are lent for these headers only.
#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qscilexercustom.h>
#include <Qsci/qsciscintilla.h>
#include <Qsci/qsciscintillabase.h>
#undef signals
#undef slots
