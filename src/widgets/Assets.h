#pragma once

// The bundled images live in a static library, so their registration has to be pulled in
// before the first ":/images/..." is read. Safe to call any number of times.
void ensureAssets();
