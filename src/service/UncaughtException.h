#pragma once

#include <QString>
#include <exception>

namespace service {

// The type and text of an exception ("std::runtime_error: text"), with credential values
// masked as in the request log; the type alone when it carries no text.
QString describeException(const std::exception_ptr& error);

// Makes an exception that nothing caught end the program with a report instead of silently:
// its description goes to standard error and, when the log is on, to the request log of the
// installation the environment names; then the program aborts.
void installTerminateReport();

}  // namespace service
