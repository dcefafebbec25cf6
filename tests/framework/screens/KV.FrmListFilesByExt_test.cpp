/*
 * Checks the list of files picked by extension and the validation of their headers against a
 * reference object. SetUp writes a small folder of good, mismatched, unreadable and unrelated
 * entries, and each list is built over that folder. ValidFiles takes the reference and the reader
 * function lerCabecalho, then compares the reflected fields by name, so the header classes must
 * register their fields before this can work. The ticked paths are written to the string list
 * whose address the constructor receives, so that list must outlive the widget.
 */
#include <gtest/gtest.h>

#include "KV.FrmListFilesByExt.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Reflection.h"
#include "KVScreenTestSupport.h"
#include "KVTestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// A header as the XML reader fills it: the transaction kind and the operator.
class TCabecalhoTeste : public TKVReflectable
{
public:
    QString TipoTransacao;
    QString RegistroANS;
    KV_REFLECTABLE(TCabecalhoTeste)
};

// The reference of the tests carries one property the files never have.
class TReferenciaComExtra : public TCabecalhoTeste
{
public:
    QString Versao;
    KV_REFLECTABLE(TReferenciaComExtra)
};

} // namespace

const TKVClassInfo& TCabecalhoTeste::StaticClassInfo()
{
    // The names given here are the ones that appear in the reasons, as in "O campo RegistroANS é
    // diferente". The function-local static is built once, on the first call.
    static const TKVClassInfo info = TKVClassInfoBuilder<TCabecalhoTeste>("TCabecalhoTeste")
                                         .Field("TipoTransacao", &TCabecalhoTeste::TipoTransacao)
                                         .Field("RegistroANS", &TCabecalhoTeste::RegistroANS)
                                         .Build();
    return info;
}

const TKVClassInfo& TReferenciaComExtra::StaticClassInfo()
{
    // Passing the class info of the base keeps TipoTransacao and RegistroANS part of this class,
    // so that Versao is an addition to them and not a replacement.
    static const TKVClassInfo info =
        TKVClassInfoBuilder<TReferenciaComExtra>("TReferenciaComExtra", &TCabecalhoTeste::StaticClassInfo())
            .Field("Versao", &TReferenciaComExtra::Versao)
            .Build();
    return info;
}

namespace {

// Files hold "kind|operator"; anything else cannot be read, as a broken XML file.
std::unique_ptr<TKVReflectable> lerCabecalho(const QString& caminho)
{
    // "CONFERENCIA CADASTRAL|005711" gives two parts, while "texto qualquer" in bad.cnx gives one
    // and ends in the exception. The trim keeps a final line break out of the operator.
    const QList<QByteArray> partes = kvtest::readFile(caminho).trimmed().split('|');
    if (partes.size() != 2)
        throw EKVFileError(QStringLiteral("O arquivo não é um XML válido: ") + caminho);
    // The caller owns the header returned; it is a new object for each file.
    auto c = std::make_unique<TCabecalhoTeste>();
    c->TipoTransacao = QString::fromUtf8(partes.at(0));
    c->RegistroANS = QString::fromUtf8(partes.at(1));
    return c;
}

class FrmListFilesByExt : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Six entries, of which four are to be listed: a.cnx, b.CNX, bad.cnx and c.cnx.old. The
        // last one shows that the extension may stand inside the name. outro.txt lacks it, and
        // d.cnx has it but is a folder.
        ASSERT_TRUE(kvtest::writeFile(dir.filePath("a.cnx"), "CONFERENCIA CADASTRAL|005711"));
        ASSERT_TRUE(kvtest::writeFile(dir.filePath("b.CNX"), "CONFERENCIA CADASTRAL|005711"));
        ASSERT_TRUE(kvtest::writeFile(dir.filePath("c.cnx.old"), "CONFERENCIA CADASTRAL|999999"));
        ASSERT_TRUE(kvtest::writeFile(dir.filePath("bad.cnx"), "texto qualquer"));
        ASSERT_TRUE(kvtest::writeFile(dir.filePath("outro.txt"), "CONFERENCIA CADASTRAL|005711"));
        ASSERT_TRUE(QDir(dir.path()).mkdir("d.cnx"));
        // Agrees with a.cnx and b.CNX in both fields; c.cnx.old differs in the operator alone,
        // 999999 against 005711.
        referencia.TipoTransacao = QStringLiteral("CONFERENCIA CADASTRAL");
        referencia.RegistroANS = QStringLiteral("005711");
    }

    QStringList nomes(const TKVFrmListFilesByExt& lista) const
    {
        // Caminho gives a full path, which changes with the temporary folder, so only the file
        // name is compared.
        QStringList n;
        for (int i = 0; i < lista.Count(); ++i)
            n << QFileInfo(lista.Caminho(i)).fileName();
        return n;
    }

    // The folder and its files are removed when the fixture is destroyed, so every test starts
    // from the same fresh set.
    QTemporaryDir dir;
    TCabecalhoTeste referencia;
};

} // namespace

TEST_F(FrmListFilesByExt, ListsFilesOfTheExtensionInAnyCaseButNoFolder)
{
    // Starts with an old entry to show that the constructor empties the caller's list.
    QStringList selecionados{QStringLiteral("antigo")};
    TKVFrmListFilesByExt lista(dir.path(), QStringLiteral("cnx"), &selecionados);
    EXPECT_TRUE(selecionados.isEmpty());
    // The extension was given without its dot and comes back with it; the next test passes ".cnx"
    // and finds the same files.
    EXPECT_EQ(lista.Ext(), QStringLiteral(".cnx"));
    // This order fixes the row numbers used by the tests below: 0 is a.cnx, 1 is b.CNX, 2 is
    // bad.cnx and 3 is c.cnx.old.
    EXPECT_EQ(nomes(lista), (QStringList{"a.cnx", "b.CNX", "bad.cnx", "c.cnx.old"}));
    // Before any validation all four rows count as active, bad.cnx included, since no file has
    // been read for its header yet.
    EXPECT_EQ(lista.CountActive(), 4);
    EXPECT_TRUE(lista.StatusBar()->isHidden());
    EXPECT_TRUE(lista.TreeList()->isColumnHidden(3));
}

TEST_F(FrmListFilesByExt, HeadersDecideWhichFilesCanBeTicked)
{
    QStringList selecionados;
    TKVFrmListFilesByExt lista(dir.path(), QStringLiteral(".cnx"), &selecionados);
    QSignalSpy mudou(&lista, &TKVFrmListFilesByExt::SelecaoAlterada);
    lista.ValidFiles(&referencia, lerCabecalho);

    // Falls from four to two: row 2 could not be read and row 3 has another operator.
    EXPECT_EQ(lista.CountActive(), 2);
    EXPECT_FALSE(lista.StatusBar()->isHidden());
    const QList<bool> validos{lista.Valido(0), lista.Valido(1), lista.Valido(2), lista.Valido(3)};
    EXPECT_EQ(validos, (QList<bool>{true, true, false, false}));
    // The exception thrown by lerCabecalho does not leave ValidFiles; its text becomes the reason
    // of the row.
    EXPECT_TRUE(lista.Motivo(2).contains(QStringLiteral("não é um XML válido")));
    EXPECT_EQ(lista.Motivo(3), QStringLiteral("O campo RegistroANS é diferente do informado no arquivo: "
                                              "Informado: 005711     Arquivo: 999999"));
    EXPECT_EQ(lista.TreeList()->topLevelItem(3)->foreground(1).color(), QColor(Qt::red));

    // An invalid row cannot be ticked, even through its check state.
    lista.TreeList()->topLevelItem(3)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(lista.TreeList()->topLevelItem(3)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(selecionados.isEmpty());

    lista.Marcar(0, true);
    EXPECT_EQ(selecionados, QStringList{lista.Caminho(0)});
    // One of the two valid files is ticked, so not yet all of them.
    EXPECT_FALSE(lista.cbxTodos()->isChecked());
    lista.Marcar(1, true);
    // Every valid file ticked: "(Todos)" shows ticked.
    EXPECT_TRUE(lista.cbxTodos()->isChecked());
    EXPECT_EQ(selecionados, (QStringList{lista.Caminho(0), lista.Caminho(1)}));

    lista.cbxTodos()->setChecked(false);
    EXPECT_TRUE(selecionados.isEmpty());
    lista.cbxTodos()->setChecked(true);
    EXPECT_EQ(selecionados, (QStringList{lista.Caminho(0), lista.Caminho(1)}));
    // Ticking all passes over the invalid rows, so the selection holds two paths and not four.
    EXPECT_EQ(lista.TreeList()->topLevelItem(2)->checkState(0), Qt::Unchecked);
    // Four changes were made: two calls of Marcar, then all off and all on. The bound is a minimum
    // because a change of many rows may signal more than once.
    EXPECT_GE(mudou.count(), 4);
}

TEST_F(FrmListFilesByExt, PropertyMissingFromTheFileIsNamed)
{
    QStringList selecionados;
    TKVFrmListFilesByExt lista(dir.path(), QStringLiteral("cnx"), &selecionados);
    // Its two common fields are equal to those in the good files, so the missing Versao is the
    // sole reason for a.cnx to be refused.
    TReferenciaComExtra comExtra;
    comExtra.TipoTransacao = referencia.TipoTransacao;
    comExtra.RegistroANS = referencia.RegistroANS;
    lista.ValidFiles(&comExtra, lerCabecalho);
    EXPECT_EQ(lista.CountActive(), 0);
    EXPECT_EQ(lista.Motivo(0), QStringLiteral("O campo Versao não foi encontrado"));
    // Nothing to check against: nothing changes.
    TKVFrmListFilesByExt outra(dir.path(), QStringLiteral("cnx"), &selecionados);
    // With a null reference the four rows stay active, even the one whose file the reader would
    // refuse.
    outra.ValidFiles(nullptr, lerCabecalho);
    EXPECT_EQ(outra.CountActive(), 4);
}
