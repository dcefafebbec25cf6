/*
 * Exercises two helpers: one runs a delete in chunks inside the caller's transaction, the other
 * judges the root element of an XML file. The delete test fills the table through a committed
 * batch, stops one run after its first chunk, then lets a second finish and commits it. The root
 * test moves a reader to the first element of each sample and compares the error text.
 */
#include <QXmlStreamReader>

#include "ImportaTestDatabase.h"
#include "KV.Data.Batch.h"
#include "KV.Data.h"
#include "Processo.Comum.h"

namespace {

class ProcessoComumTest : public ImportaTestDatabase
{
protected:
    void Beneficiarios(int n)
    {
        TKVTransaction tr(nullptr, TKVTransaction::TKind::Batch);
        TKVBatchWriter w(tr, QStringLiteral("insert into Beneficiario (BeneficiarioID, ID_OPERADORA, NOME) values (?, ?, 'N')"));
        // Bound once, before the loop: the operator stays the same for each row, and only the ID
        // at index 0 changes.
        w.SetString(1, kOperadora);
        for (int i = 1; i <= n; ++i) {
            w.SetInteger(0, i);
            w.Execute();
        }
        tr.Commit();
    }
    int Contar() { return Scalar(QStringLiteral("select count(*) from Beneficiario")).toInt(); }
};

TEST_F(ProcessoComumTest, AChunkedDeleteNotifiesBetweenChunksAndStaysInItsTransaction)
{
    // Two full chunks and a remainder of 5, so a complete run notifies three times.
    const int n = KVData::kTamanhoLote * 2 + 5;
    Beneficiarios(n);
    const QString sql = QStringLiteral("delete from Beneficiario where id_operadora = :pid_operadora");
    {
        // stopped after the first chunk: nothing is committed
        TKVTransaction tr(nullptr, TKVTransaction::TKind::Batch);
        QList<qint64> feitas;
        EXPECT_FALSE(KVProcesso::ExecutarEmLotes(tr, sql, {kOperadora}, n, [&](qint64 f) {
            feitas << f;
            return false;
        }));
        EXPECT_EQ(feitas, QList<qint64>{KVData::kTamanhoLote});
    }
    // The first transaction left its scope without a Commit, so its deleted chunk is back.
    EXPECT_EQ(Contar(), n);

    TKVTransaction tr(nullptr, TKVTransaction::TKind::Batch);
    QList<qint64> feitas;
    EXPECT_TRUE(KVProcesso::ExecutarEmLotes(tr, sql, {kOperadora}, n, [&](qint64 f) {
        feitas << f;
        return true;
    }));
    // The callback gets running totals, not chunk sizes: the last is n, not 5.
    EXPECT_EQ(feitas, (QList<qint64>{KVData::kTamanhoLote, 2 * KVData::kTamanhoLote, n}));
    // The count is read outside tr, which still holds the deletes.
    EXPECT_EQ(Contar(), n);   // not committed yet
    tr.Commit();
    EXPECT_EQ(Contar(), 0);
}

TEST(ProcessoComum, TheRootOfTheRegulatorsFiles)
{
    struct TCaso
    {
        const char* nome;
        QByteArray xml;
        QString erro;   // after "O arquivo f não é um arquivo X: "
    };
    const TCaso casos[] = {
        {"NoNamespace", "<mensagemSIB/>", QString()},
        {"AnyCase", "<MensagemSib/>", QString()},
        {"RegulatorsNamespace", "<a:mensagemSIB xmlns:a=\"http://www.ans.gov.br/padroes/sib/schemas\"/>", QString()},
        {"OtherRoot", "<arquivoMovimento/>", "o elemento raiz é \"arquivoMovimento\", e não \"mensagemSIB\"."},
        {"OtherNamespace", "<mensagemSIB xmlns=\"urn:x\"/>",
         "o elemento raiz \"mensagemSIB\" pertence ao espaço de nomes \"urn:x\", e não ao da ANS "
         "(\"http://www.ans.gov.br/padroes/sib/schemas\")."},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        QXmlStreamReader xml(c.xml);
        // ErroRaiz is given a reader already on the root; atEnd ends the loop if no element comes.
        while (!xml.isStartElement() && !xml.atEnd())
            xml.readNext();
        const QString erro = KVProcesso::ErroRaiz(xml, QStringLiteral("f"), QStringLiteral("um arquivo X"));
        EXPECT_EQ(erro, c.erro.isEmpty() ? QString() : QStringLiteral("O arquivo f não é um arquivo X: ") + c.erro);
    }
}

} // namespace
