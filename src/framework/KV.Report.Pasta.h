#pragma once

#include "KV.ValorGuardado.h"

#include <QString>

// The folder the last report was saved in, where the next save dialog starts. It is kept where
// the program keeps its settings, so that the next start begins there too: the settings side
// installs the store at start-up. Without a store the folder lasts for the run.
class KVReportPasta
{
public:
    KVReportPasta() = delete;

    using TArmazem = TKVValorGuardado<QString>::TArmazem;
    // An empty store removes it.
    static void SetArmazem(TArmazem armazem);
    static QString Ultima();
    static void Guardar(const QString& pasta);
};
