#pragma once

// Reads from standard input as a stream of tokens, one byte at a time, so that
// no line or token is ever held in memory. Each read flushes standard output first.

enum class ReadResult { Value, NotANumber, End };

// The next character that is not blank; false once input has ended.
bool readKey(char& key);

// An optionally signed decimal integer that fits in 32 bits. A token that is not
// one is consumed whole and reported as NotANumber. At the end of input the
// prompt's line is finished, as every number is asked for on a prompt's line.
ReadResult readNumber(int& value);

// Prints the prompt and waits for any character that is not blank; false once
// input has ended.
bool pause(const char* prompt);

// True once a read has found no more input; the dialogue then unwinds and ends.
bool inputEnded();
