#pragma once

#include "KV.Data.h"
#include "KV.Importacao.h"
#include "KV.Patterns.h"

#include <QList>
#include <QPair>

// An observer that asks to stop from the first notification on.
class TCancelaSempre : public IObserver
{
public:
    void Update(TSubject*) override {}
    bool UserCanceled() const override { return true; }
};

// Notes, at each notification of an import's run, how many records it had read and how many
// rejected lines the store already held in the database: a store that held its rows for the
// end would show none while the run goes on.
class TGuardadasDuranteARun : public IObserver
{
public:
    void Update(TSubject* s) override
    {
        const auto* importacao = dynamic_cast<const TKVImportacao*>(s);
        if (!importacao || importacao->QtdLidos() == 0)
            return;
        auto q = KVData::CreateQuery(QStringLiteral("select count(*) as n from Importa"), false);
        q->Open();
        Vistas << qMakePair(importacao->QtdLidos(), q->FieldAsInteger(QStringLiteral("n")));
    }
    bool UserCanceled() const override { return false; }

    QList<QPair<int, int>> Vistas;   // (records read, lines in the store)
};
