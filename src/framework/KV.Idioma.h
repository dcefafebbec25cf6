#pragma once

#include <QString>

// The program speaks Brazilian Portuguese whatever the machine's locale says, Qt's own dialogs
// included: the file dialog formats its dates with Qt's idea of the system locale and names
// its types through Qt's translations, and the Portuguese one Qt ships lacks some of them.
// The program and its test programs start through these two calls.
class KVIdioma
{
public:
    KVIdioma() = delete;

    // Before the application object exists: the process's locale variables say pt_BR, so that
    // Qt's system locale is pt_BR. The C library keeps the machine's locale when it has no
    // pt_BR of its own.
    static void PrepararAmbiente();
    // After it exists: Qt's Portuguese translation, the program's own for the texts that one
    // lacks, and the C library's numbers with the '.' decimal point its users expect. Once.
    static void InstalarTraducoes();

    // The program's own Portuguese text of a text of Qt (empty when it has none).
    static QString TraducaoPropria(const char* contexto, const char* texto);
};
