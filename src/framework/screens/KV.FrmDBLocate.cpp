/*
 * Looks for a text in one column of a grid and moves the grid to the matching row. PreencherCampos
 * fills the combo box from CamposDaGrade, and Localizar turns the chosen label back into a field
 * and a column. A model that is an IKVLocalizador does the search itself; otherwise the rows in
 * the model are compared from the top. Both ways end in Responder, which reports a failure or
 * calls Posicionar, and then in the callback and the Localizado signal. The answer may arrive
 * after Localizar has returned, so it is dropped if the dialog is gone.
 */
#include "KV.FrmDBLocate.h"

#include "KV.Localizador.h"
#include "KV.System.Environment.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

TKVFrmDBLocate::TKVFrmDBLocate(QAbstractItemView* grade, QWidget* parent)
    : TKVfrmDialog(parent), FGrade(grade), FcbFields(new QComboBox(ClientArea())),
      FdbeLocalizar(new QLineEdit(ClientArea())),
      FchkDiferenciar(new QCheckBox(QStringLiteral("Diferenciar maiúsculas/Minúsculas"))),
      FchkCoincindir(new QCheckBox(QStringLiteral("Coincidir campo inteiro")))
{
    setObjectName(QStringLiteral("KVFrmDBLocate"));
    setWindowTitle(QStringLiteral("Localizar"));
    FcbFields->setObjectName(QStringLiteral("cbFields"));
    FcbFields->setEditable(false);
    FdbeLocalizar->setObjectName(QStringLiteral("dbeLocalizar"));
    FdbeLocalizar->setMaxLength(80);
    FchkDiferenciar->setObjectName(QStringLiteral("chkDiferenciar"));
    FchkCoincindir->setObjectName(QStringLiteral("chkCoincindir"));

    auto* grid = new QGridLayout(ClientArea());
    grid->setContentsMargins(10, 10, 10, 4);
    auto* lblCampo = new QLabel(QStringLiteral("E&xaminar:"), ClientArea());
    lblCampo->setBuddy(FcbFields);
    auto* lblTexto = new QLabel(QStringLiteral("L&ocalizar:"), ClientArea());
    lblTexto->setBuddy(FdbeLocalizar);
    grid->addWidget(lblCampo, 0, 0);
    grid->addWidget(FcbFields, 0, 1);
    grid->addWidget(lblTexto, 1, 0);
    grid->addWidget(FdbeLocalizar, 1, 1);
    auto* opcoes = new QGroupBox(QStringLiteral("Opções "), ClientArea());
    opcoes->setObjectName(QStringLiteral("grpOpcoes"));
    auto* col = new QVBoxLayout(opcoes);
    // The check boxes were created without a parent because the group box did not exist yet; from
    // here on it owns them.
    FchkDiferenciar->setParent(opcoes);
    FchkCoincindir->setParent(opcoes);
    col->addWidget(FchkDiferenciar);
    col->addWidget(FchkCoincindir);
    grid->addWidget(opcoes, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    btnOK()->setDefault(true);
    setMinimumWidth(380);
}

// Whether a column holds binary data is judged from its first row alone, so a model without rows
// lists such columns too. Without a view or a model the result is empty.
QList<QPair<QString, QString>> TKVFrmDBLocate::CamposDaGrade(const QAbstractItemView* grade)
{
    QList<QPair<QString, QString>> out;
    if (!grade || !grade->model())
        return out;
    const QAbstractItemModel* model = grade->model();
    const auto* tabela = qobject_cast<const QTableView*>(grade);
    for (int c = 0; c < model->columnCount(); ++c) {
        // Only a table view can be asked for hidden columns; another kind of view lists them all.
        if (tabela && tabela->isColumnHidden(c))
            continue;
        // Pictures and blobs cannot be searched as text.
        if (model->rowCount() > 0
            && model->data(model->index(0, c), KVRoles::ValorBruto).typeId() == QMetaType::QByteArray)
            continue;
        const QString label = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().simplified();
        QString nome = model->headerData(c, Qt::Horizontal, KVRoles::NomeCampo).toString();
        // A column without a field name goes by its label. Localizar resolves names by the same
        // rule, and the two must stay in step or the chosen column is not found.
        if (nome.isEmpty())
            nome = label;
        out.append({nome, label});
    }
    return out;
}

void TKVFrmDBLocate::PreencherCampos()
{
    // Filled once and then kept, so the user's choice survives a second show. Localizar calls this
    // too, and therefore works on a dialog that was never shown.
    if (FcbFields->count() > 0)
        return;
    FCampos = CamposDaGrade(FGrade);
    QStringList labels;
    QString preselecionado;
    for (const auto& [nome, label] : FCampos) {
        labels << label;
        if (nome.trimmed().compare(FDefaultFieldLocate.trimmed(), Qt::CaseInsensitive) == 0)
            preselecionado = label;
    }
    // Sorting makes the combo box order differ from FCampos, so a combo index must not be used on
    // FCampos; Localizar looks the field up by label.
    std::sort(labels.begin(), labels.end(), [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    FcbFields->addItems(labels);
    FcbFields->setCurrentIndex(0);
    if (!preselecionado.isEmpty())
        FcbFields->setCurrentIndex(FcbFields->findText(preselecionado));
}

void TKVFrmDBLocate::showEvent(QShowEvent* event)
{
    TKVfrmDialog::showEvent(event);
    // Spontaneous events come from the window system, as when a minimized window is restored, and
    // must not reset the user's input.
    if (event->spontaneous())
        return;
    PreencherCampos();
    FchkCoincindir->setChecked(false);
    // The initial value goes only into an empty box, so a text from an earlier search stays.
    if (FdbeLocalizar->text().isEmpty() && !FInitialValue.isEmpty())
        FdbeLocalizar->setText(FInitialValue);
    FdbeLocalizar->setFocus();
    // The cursor goes to the end with nothing selected, so that typing extends the text instead of
    // replacing it.
    FdbeLocalizar->deselect();
    FdbeLocalizar->setCursorPosition(int(FdbeLocalizar->text().size()));
}

void TKVFrmDBLocate::Posicionar(QAbstractItemView* grade, int row, int coluna)
{
    if (!grade || !grade->model() || row < 0 || row >= grade->model()->rowCount())
        return;
    // A column of -1, meaning none was found, becomes the first one.
    const QModelIndex indice = grade->model()->index(row, std::max(0, coluna));
    grade->setCurrentIndex(indice);
    if (QItemSelectionModel* sel = grade->selectionModel())
        sel->select(indice, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grade->scrollTo(indice);
}

bool TKVFrmDBLocate::Responder(QAbstractItemView* grade, int coluna, const IKVLocalizador::TAchado& achado,
                               const std::function<void(const QString& erro)>& falhou,
                               const std::function<void()>& naoAchou)
{
    // Tested first, so a cancelled answer shows no message even if it also carries an error or no
    // row.
    if (achado.Cancelado)
        return false;
    if (!achado.Erro.isEmpty()) {
        falhou(achado.Erro);
        return false;
    }
    if (achado.Linha < 0) {
        naoAchou();
        return false;
    }
    Posicionar(grade, achado.Linha, coluna);
    return true;
}

bool TKVFrmDBLocate::Localizar()
{
    // The flag is shared because the callback may run after this method has returned, when a local
    // variable would be gone. False therefore also means that the answer is still pending.
    auto achou = std::make_shared<bool>(false);
    Localizar([achou](bool a) { *achou = a; });
    return *achou;
}

void TKVFrmDBLocate::Localizar(std::function<void(bool achou)> depois)
{
    const auto terminar = [this, depois](bool achou) {
        if (depois)
            depois(achou);
        emit Localizado(achou);
    };
    PreencherCampos();
    const QString label = FcbFields->currentText();
    const auto campo = std::find_if(FCampos.cbegin(), FCampos.cend(), [&](const auto& c) { return c.second == label; });
    // FGrade becomes null by itself when the view is destroyed, so this also covers a grid closed
    // before the dialog.
    if (campo == FCampos.cend() || !FGrade || !FGrade->model()) {
        KVWindows::MessageBox(QStringLiteral("Erro interno ao localizar campo \"") + label + QLatin1Char('!'),
                              QStringLiteral("Localizar"));
        terminar(false);
        return;
    }
    const QString texto = FdbeLocalizar->text();
    TKVOpcoesLocalizar opcoes;
    opcoes.DiferenciarMaiusculas = FchkDiferenciar->isChecked();
    opcoes.CampoInteiro = FchkCoincindir->isChecked();
    QAbstractItemModel* model = FGrade->model();
    int coluna = -1;
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString nome = model->headerData(c, Qt::Horizontal, KVRoles::NomeCampo).toString();
        if ((nome.isEmpty() ? model->headerData(c, Qt::Horizontal).toString().simplified() : nome) == campo->first)
            coluna = c;
    }
    // terminar uses the plain this pointer, so responder must check self before calling it. The
    // label and the text are copied, and the message names what was searched even if the user has
    // typed something else meanwhile.
    const QPointer<TKVFrmDBLocate> self(this);
    const auto responder = [self, terminar, label, texto, coluna](const IKVLocalizador::TAchado& a) {
        if (!self)
            return;
        terminar(Responder(
            self->FGrade, coluna, a, [](const QString& erro) { KVWindows::MessageBox(erro, QStringLiteral("Localizar")); },
            [&] {
                KVWindows::MessageBox(QStringLiteral("Não foi possível localizar o campo: ") + KVEnvironment::NewLine(2)
                                          + label + QStringLiteral(": ") + texto,
                                      QStringLiteral("Atenção"));
            }));
    };
    if (auto* localizador = dynamic_cast<IKVLocalizador*>(model)) {
        // A paged list answers once its read is over, off the window's thread.
        localizador->Localizar(campo->first, texto, opcoes, responder);
        return;
    }
    IKVLocalizador::TAchado achado;
    // Stops at the first match; Linha stays negative when there is none, which Responder reports
    // as a miss.
    for (int r = 0; r < model->rowCount() && achado.Linha < 0; ++r) {
        QVariant v = model->data(model->index(r, coluna), KVRoles::ValorBruto);
        // The raw value is compared when the model has one, otherwise the displayed one.
        if (!v.isValid())
            v = model->data(model->index(r, coluna));
        if (KVLocalizar::Corresponde(v, texto, opcoes))
            achado.Linha = r;
    }
    responder(achado);
}

void TKVFrmDBLocate::btnOKClick()
{
    // OK closes only after a match.
    Localizar([this](bool achou) {
        // With a model that answers later, the dialog stays open until the answer comes. The base
        // method is named explicitly, since a plain call would come back here and search again.
        if (achou)
            TKVfrmDialog::btnOKClick();
    });
}
