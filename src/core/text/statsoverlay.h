#pragma once
// The renderer's statistics overlay draws its text with a text layout of
// this library: installed at start-up.
void InstallStatsOverlayText();
