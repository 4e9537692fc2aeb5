#pragma once

#include "core/session/prompter.h"

#include <QDir>

#include <functional>

namespace qnvex {

/// Of both programs, and of the data structures that they work with.
inline constexpr auto programVersion = "05.07.0994";

/// What both programs' `main` does around their work in the working folder: a display to open windows on, the house
/// style, message boxes, and a failure said in a box rather than lost.
int runProgram(int argc, char* argv[], const std::function<void(const QDir& folder, Prompter& prompter)>& work);

/// Says the words once the box that is up, if any, is closed, and starts the program again in the same folder: the
/// work of this run cannot go on.
void startAgain(Prompter& prompter, const QString& words);

} // namespace qnvex
