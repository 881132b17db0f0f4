#pragma once
// How the program's allocator gives memory back to the system.

// glibc gives the top of the heap back as soon as 128 KiB of it is free, so
// every command that builds and drops a note's trees (a megabyte or so) moves
// the heap's end twice, and each move flushes the process's TLB and faults
// its pages in again: on a virtual machine that is most of a signature's
// time. The program keeps up to 64 MiB of freed heap for the next command and
// serves blocks below 16 MiB from the heap. Called once, before any thread.
void AjustarAlocador();
