#pragma once
// The exit status of velmora-cli's commands.

enum Status { Success = 0, Differences = 1, Failure = 2, LogIncomplete = 3 };
