#pragma once

#include <QList>
#include <QString>

#include "KV.Patterns.h"

// Deletes one imported return (protocol) of the working operator and competence: the rows of the
// five record tables in chunks, then the protocol row, in one transaction, so a return of a
// million included records is deleted with the window notified between chunks. It cannot be
// cancelled. Progress: Max = rows to delete, Position and VarText the rows deleted.
class TExcluiProtocoloRPX : public TSubject
{
public:
    // True when the return is gone and committed. Throws EKVException, after rolling back, on a
    // database error.
    bool Executar(const QString& protocolo);

    // The record tables of a return, whose rows go with their protocol.
    static const QStringList& TabelasDoProtocolo();
};

// One line of a return's error summary.
struct TLinhaResumoErroRPX
{
    int CodigoErro = 0;
    QString MsgErro;
    int QtdErro = 0;
    double Percentual = 0;
};

// The error summary of one return of the working operator and competence, in the order the
// database gives the rows, each with its share of the occurrences.
class TResumoErroRPX
{
public:
    static QList<TLinhaResumoErroRPX> Ler(const QString& protocolo);
    // qtd as a percentage of total; 0 when the total is 0 (a return whose counts are all empty).
    static double Percentual(int qtd, int total);
};
