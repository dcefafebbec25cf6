#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "KV.Data.Batch.h"
#include "KV.Entity.Pattern.h"
#include "KV.System.Date.h"
#include "KV.System.Numeric.h"

// Writes models of one table through one prepared INSERT inside a batch transaction: every
// column of the model's column table, text cut to the column's size, blank text and empty
// dates as NULL. Columns named in semZero are written as NULL when 0 (codes of other tables,
// whose 0 names no row).
template <class M>
class TKVGravadorModelo
{
public:
    TKVGravadorModelo(TKVTransaction& transacao, const QStringList& semZero = {})
    {
        QStringList nomes, marcas;
        for (const TKVColuna<M>& c : M::Colunas()) {
            if (!c.Propriedade)
                continue;
            FColunas.push_back(&c);
            FSemZero.push_back(semZero.contains(c.Name(), Qt::CaseInsensitive));
            nomes << c.Name();
            marcas << QStringLiteral("?");
        }
        FWriter = std::make_unique<TKVBatchWriter>(
            transacao, QStringLiteral("insert into ") + M::TableName() + QStringLiteral(" (") + nomes.join(QLatin1Char(','))
                           + QStringLiteral(") values (") + marcas.join(QLatin1Char(',')) + QLatin1Char(')'));
    }

    void Gravar(const M& model)
    {
        for (int i = 0; i < static_cast<int>(FColunas.size()); ++i) {
            const TKVColuna<M>& c = *FColunas[i];
            if (c.Texto) {
                const QString& v = model.*(c.Texto);
                if (Branco(v))
                    FWriter->SetNull(i);
                else
                    FWriter->SetString(i, c.Tamanho > 0 && v.size() > c.Tamanho ? v.left(c.Tamanho) : v);
            } else if (c.Inteiro) {
                const int v = model.*(c.Inteiro);
                if (v == 0 && FSemZero[i])
                    FWriter->SetNull(i);
                else
                    FWriter->SetInteger(i, v);
            } else {
                const TDate v = model.*(c.Data);
                if (KVDate::Empty(v))
                    FWriter->SetNull(i);
                else
                    FWriter->SetDate(i, v);
            }
        }
        FWriter->Execute();
    }

    qint64 Gravados() const { return FWriter->RowsWritten(); }

private:
    // Nothing but what trimming removes, read without a copy of the text.
    static bool Branco(const QString& v)
    {
        for (const QChar c : v)
            if (!c.isSpace())
                return false;
        return true;
    }

    std::vector<const TKVColuna<M>*> FColunas;
    std::vector<bool> FSemZero;
    std::unique_ptr<TKVBatchWriter> FWriter;
};

