#pragma once

#include "KV.Patterns.h"
#include "KV.System.Exceptions.h"

#include <functional>

namespace kvtest {

// A small process under the one contract: Quantidade items, a notification every Intervalo
// items and a cancel honoured at the notification; items after the last notification are never
// checked for a cancel. The hook runs after each item (before that item's notification);
// FalharEm / LancarEm make item n fail (expected) or throw (unexpected).
class TProcessoDemo : public TSubject
{
public:
    TProcessoDemo(int quantidade, int intervalo) : FQuantidade(quantidade), FIntervalo(intervalo) {}

    bool Executar()
    {
        IniciarExecucao();
        ++Execucoes;
        FSubjectInfo.Max = FQuantidade;
        FSubjectInfo.Position = 0;
        NotifyObservers();
        for (int item = 1; item <= FQuantidade; ++item) {
            FSubjectInfo.Position = item;
            FSubjectInfo.VarText = QString::number(item);
            if (AposItem)
                AposItem(item);
            if (item == LancarEm)
                throw EKVException(QStringLiteral("Falha ao gravar o item."), QStringLiteral("I/O error 5"));
            if (item == FalharEm)
                return Falhar(QStringLiteral("O item %1 não pôde ser lido.").arg(item));
            if (item % FIntervalo == 0) {
                NotifyObservers();
                if (FSubjectInfo.UserCanceled)
                    return Cancelar();
            }
        }
        return Concluir();
    }

    std::function<void(int)> AposItem;
    int FalharEm = -1;
    int LancarEm = -1;
    int Execucoes = 0;

private:
    int FQuantidade;
    int FIntervalo;
};

} // namespace kvtest
