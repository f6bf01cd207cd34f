// Faults the fuzz targets found whose fixes are being made on another branch:
// a check here passes over the inputs that show one (or the fuzz build leaves a
// sanitizer check out of one file, in that folder's CMakeLists.txt), so that CI
// fails only on what is new. Each entry goes when its fix has landed; nothing
// else belongs here. None is open now.
#pragma once
