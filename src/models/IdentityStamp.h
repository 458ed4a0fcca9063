#pragma once

// Identity of rows and tiles: each one made gets the next number, so two records made in
// the same instant still differ (a wall-clock stamp would tie within one clock tick).
// Strictly increasing across the process and safe from any thread.
double nextIdentityStamp();
