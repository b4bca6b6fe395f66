#pragma once

#include <QByteArray>
#include <QList>

// Each fuzz target defines these two; the support library supplies libFuzzer's entry points.

// Inputs written by the project's own writers, the start of the target's corpus. A target run
// with the environment variable CALYTE_FUZZ_WRITE_SEEDS set to a directory writes them there,
// one file each, and exits.
QList<QByteArray> fuzzSeeds();
// One input. A violated property ends the run through fuzzCheck; a crash, leak or undefined
// behaviour through the sanitizers.
void fuzzOne(const QByteArray& data);

// Aborts with the message when the condition does not hold, so libFuzzer keeps the input.
void fuzzCheck(bool condition, const char* message);

// Log lines written since the current input began. Every line is checked against
// MaxLogLineLength as it is written and then discarded.
int fuzzLogLineCount();
constexpr int MaxLogLineLength = 16384;
