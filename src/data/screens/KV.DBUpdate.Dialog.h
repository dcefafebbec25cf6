#pragma once

// Makes the schema-version engine show its reports (a failing upgrade statement, a catalogue
// load that left lines out) in the global error dialog. The program's start-up calls it once.
void KVInstallDBUpdateErrorDialog();
