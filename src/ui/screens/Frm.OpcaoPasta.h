#pragma once

#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

// The path fields of the option pages: an edit with a browse button at its right.
namespace KVOpcaoPasta {

// The edit and its button ("...", named nomeBotao) in one row; the button runs escolher.
QWidget* ComBotao(QLineEdit* edit, const QString& nomeBotao, const std::function<void()>& escolher);
// The folder dialog "Selecione uma pasta" from the edit's folder; the choice goes into it.
void Escolher(QLineEdit* edit);

} // namespace KVOpcaoPasta
