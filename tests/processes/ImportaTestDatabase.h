#pragma once

#include "KVLinhaBeneficiario.h"
#include "KVWorkingDatabaseTest.h"

// The import tests run on the shared upgraded database of the working operator.
using ImportaTestDatabase = KVWorkingDatabaseTest;

#include <QFile>
#include <QStringList>
#include <functional>

#include "GenericoValida.Interface.h"
#include "KV.Windows.AlertList.h"

// A rule engine for the import tests: a record whose name holds "ERRO" gets critique 1234
// (an error), one whose name holds "AVISO" a warning 4321, one holding "LIVRE" a free-text
// alert (code "0"); the others pass.
class TRegrasTeste final : public IGenericoValida
{
public:
    template <class M>
    bool Validar(const M& m)
    {
        FAlertas.Clear();
        const auto add = [this](TAlertType t, const QString& id, const QString& texto, const QString& conteudo) {
            auto a = std::make_unique<TKVAlert>(t, texto);
            a->AlertID = id;
            a->Content = conteudo;
            FAlertas.AddAlert(std::move(a));
        };
        if (m.NOME.contains(QLatin1String("ERRO")))
            add(TAlertType::atError, QStringLiteral("1234"), QStringLiteral("Nome com erro"), m.NOME);
        if (m.NOME.contains(QLatin1String("AVISO")))
            add(TAlertType::atWarning, QStringLiteral("4321"), QStringLiteral("Nome com aviso"), m.NOME);
        if (m.NOME.contains(QLatin1String("LIVRE")))
            add(TAlertType::atError, QStringLiteral("0"), QStringLiteral("Crítica sem código"), QString());
        ++Chamadas;
        return FAlertas.Count() == 0;
    }
    bool ValidarBeneficiarioOPS(const TBeneficiarioModel& m) override;
    bool ValidarBeneficiarioANS(const TBeneficiario_ANSModel&) override { return true; }
    bool ValidarMovimento(const TMovimentoModel& m) override;
    const TKVAlertList& GetAlertList() const override { return FAlertas; }
    bool ValidRazaoSocial(const QString&, bool, QString&) override { return true; }
    bool ValidCNPJ(const QString&, bool) override { return true; }

    static inline int Chamadas = 0;   // validations since the last reset, over all engines

private:
    TKVAlertList FAlertas;
};

// The factory the importers of the tests are given.
inline std::function<std::unique_ptr<IGenericoValida>()> Regras()
{
    return [] { return std::make_unique<TRegrasTeste>(); };
}

// Writes bytes to a file of the folder and gives its path.
inline QString EscreverArquivo(const QString& pasta, const QString& nome, const QByteArray& conteudo)
{
    const QString p = pasta + QLatin1Char('/') + nome;
    QFile f(p);
    if (f.open(QIODevice::WriteOnly))
        f.write(conteudo);
    return p;
}

// A kind-1 line of the 30 columns of the inclusion layout.
inline QString LinhaInclusaoCSV(const QString& codigo, const QString& nome, const QString& nascimento = QStringLiteral("01/02/1980"),
                                const QString& municipio = QStringLiteral("3550308"))
{
    QStringList f = {QStringLiteral("1"), codigo, nome, nascimento, QStringLiteral("1"), QStringLiteral("12345678909"),
                     QString(), QStringLiteral("MAE DE ") + nome, QString(), QString(), QString(), QStringLiteral("1"),
                     QStringLiteral("RUA A"), QStringLiteral("10"), QString(), QStringLiteral("CENTRO"), municipio,
                     QStringLiteral("01001000"), QStringLiteral("0"), municipio, QStringLiteral("123456789"), QString(),
                     QString(), QStringLiteral("01/01/2024"), QStringLiteral("0"), QStringLiteral("0"), QString(),
                     QString(), QStringLiteral("1"), QString()};
    return f.join(QLatin1Char(';'));
}

// The kind-2 line of the same data for the beneficiary of that CCO: the kind-1 values with the
// CCO after the kind and the cancellation and reactivation values (empty) after the adhesion.
inline QString LinhaRetificacaoCSV(const QString& cco, const QString& codigo, const QString& nome)
{
    QStringList f = LinhaInclusaoCSV(codigo, nome).split(QLatin1Char(';'));
    f[0] = QStringLiteral("2");
    f.insert(1, cco);
    f.insert(25, QString());
    f.insert(25, QString());
    f.insert(25, QString());
    return f.join(QLatin1Char(';'));
}
