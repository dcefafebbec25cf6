/*
 * Gives the process windows their common building blocks: file fields, layout links, page margins,
 * list columns and the choice of folders for file dialogs. The functions keep no state, and the
 * widgets they create go to a Qt parent that owns them. The folder helpers take the text as typed
 * and trim it before use.
 */
#include "Frm.Processos.Comum.h"

#include "DOVRIN.Lib.h"
#include "Exporta.Comum.h"
#include "Frm.ImportaErro.h"
#include "KV.ScreenImages.h"
#include "KV.Windows.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace KVTelaProcesso {

// The layout must already be installed on a widget, since parentWidget supplies the parent for the
// label, the edit and the button.
QLineEdit* CampoArquivo(QVBoxLayout* layout, const QString& rotulo, const QString& nome,
                        const std::function<void()>& escolher)
{
    QWidget* pai = layout->parentWidget();
    auto* label = new QLabel(rotulo, pai);
    auto* linha = new QHBoxLayout;
    linha->setSpacing(2);
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    label->setBuddy(edit);
    auto* botao = new QToolButton(pai);
    botao->setObjectName(nome + QStringLiteral("Botao"));
    botao->setIcon(KVScreenIcon(QStringLiteral("KV_FOLDEROPEN16"), 16));
    botao->setToolTip(QStringLiteral("Procurar..."));
    botao->setFixedSize(24, edit->sizeHint().height());
    // escolher is copied into the lambda, because the parameter is a reference that may be gone by
    // the time of a click.
    QObject::connect(botao, &QToolButton::clicked, pai, [escolher] { escolher(); });
    linha->addWidget(edit, 1);
    linha->addWidget(botao);
    layout->addWidget(label);
    layout->addLayout(linha);
    return edit;
}

QLabel* LinkLayout(QWidget* parent, const QString& texto, int url, const QString& nome)
{
    // The href is a fixed word that only makes the text clickable; the real address is looked up
    // from url at the moment of the click. texto is escaped so that a character such as an
    // ampersand is shown as typed.
    auto* link = new QLabel(QStringLiteral("<a href=\"layout\">") + texto.toHtmlEscaped() + QStringLiteral("</a>"), parent);
    link->setObjectName(nome);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    QObject::connect(link, &QLabel::linkActivated, parent,
                     [url] { KVWindows::OpenURL(TDOVRINLib::GetURL(url), QStringLiteral("Exibir Layout")); });
    return link;
}

QVBoxLayout* LayoutPagina(QWidget* pagina)
{
    auto* l = new QVBoxLayout(pagina);
    l->setContentsMargins(24, 12, 24, 12);
    return l;
}

TKVField Coluna(const char* nome, const char* titulo, int largura, const QString& mascara, TKVFieldType tipo)
{
    TKVField f(QString::fromLatin1(nome), tipo, 0, 0);
    f.ColumnLabel = QString::fromUtf8(titulo);
    f.ColumnWidth = largura;
    f.Mask = mascara;
    return f;
}

// With /dados/mov.csv, and /dados existing, the answer is /dados. A bare mov.csv has the path "."
// and goes to the home folder rather than the current directory, as does an empty text. A path
// that is itself a folder is returned whole.
QString PastaInicial(const QString& caminho)
{
    const QString texto = caminho.trimmed();
    if (!texto.isEmpty()) {
        const QFileInfo info(texto);
        if (info.isDir())
            return info.absoluteFilePath();
        if (info.absoluteDir().exists() && !info.path().isEmpty() && info.path() != QLatin1String("."))
            return info.absolutePath();
    }
    return QDir::homePath();
}

void EscolherParaSalvar(QLineEdit* edit, const QString& filtro, const std::function<QString(const QString&)>& completar)
{
    const QString atual = KVExportacao::Absoluto(edit->text().trimmed());
    // An empty field and a name in a folder that does not exist both start in the default export
    // folder; in the second case the file name is still offered.
    const QString pasta = atual.isEmpty() || !QFileInfo(atual).absoluteDir().exists() ? KVExportacao::PastaPadrao()
                                                                                      : QFileInfo(atual).absolutePath();
    const QString escolhido = KVWindows::SaveDialog(filtro, QString(), pasta, QString(), QFileInfo(atual).fileName());
    if (!escolhido.isEmpty())
        edit->setText(completar ? completar(escolhido) : escolhido);
}

QString PastaDoArquivo(const QString& nome)
{
    return QFileInfo(KVExportacao::Absoluto(nome.trimmed())).absolutePath();
}

void MostrarRejeitados(QWidget* owner, const TParTrabalho& par, TEntidade entidade, TTipoImportacao tipo)
{
    TfrmImportaErro::Executar(owner, par, entidade, tipo);
}

} // namespace KVTelaProcesso
