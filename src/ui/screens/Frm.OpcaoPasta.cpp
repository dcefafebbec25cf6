/*
 * Builds an edit and a browse button as one row and fills the edit from a folder dialog; the
 * caller passes in what a click runs.
 */
#include "Frm.OpcaoPasta.h"

#include "KV.Windows.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace KVOpcaoPasta {

QWidget* ComBotao(QLineEdit* edit, const QString& nomeBotao, const std::function<void()>& escolher)
{
    // The row takes the edit's parent before the edit moves into the row, so the caller lays out
    // the returned row in the edit's place.
    auto* linha = new QWidget(edit->parentWidget());
    auto* layout = new QHBoxLayout(linha);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    edit->setParent(linha);
    auto* botao = new QToolButton(linha);
    botao->setObjectName(nomeBotao);
    botao->setText(QStringLiteral("..."));
    botao->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(edit, 1);
    layout->addWidget(botao);
    QObject::connect(botao, &QToolButton::clicked, linha, escolher);
    return linha;
}

void Escolher(QLineEdit* edit)
{
    const QString pasta = KVWindows::SelectDirectory(QStringLiteral("Selecione uma pasta"), edit->text().trimmed());
    // An empty answer keeps the path already typed.
    if (!pasta.isEmpty())
        edit->setText(pasta);
}

} // namespace KVOpcaoPasta
