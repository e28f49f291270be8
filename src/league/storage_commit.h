// The saves that change a league file and "pitka.dat" in one commit.
#pragma once

// Saves the loaded league and "pitka.dat" together (CommitFiles): after a
// crash at any moment both files hold their new contents or both their
// old ones. A league number that names no league has no file: then only
// "pitka.dat" is written. Every command that changes a league and the
// long-odds items at once saves through this.
void SaveLeagueAndLongOdds();
