// A layer under the store's file that can make every write fail as a full disk does: the first
// half of the bytes reach the file, then the write reports that the disk is full. For tests of
// what a failed write leaves behind, and the kill tests' failing-write runs.
#pragma once

namespace eng::write_faults {

// Routes the file access of stores opened from now on through the layer (stores opened before
// are not affected). Safe to call again.
void Install();
// While full, every write through the layer fails; reads and syncs go on.
void SetDiskFull(bool full);
bool DiskFull();
// Writes failed so far.
int FailedWrites();

}  // namespace eng::write_faults
