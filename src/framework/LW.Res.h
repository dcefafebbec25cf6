#pragma once

#include <QString>

// Fills the placeholders of a web address template.
class TLWRES
{
public:
    TLWRES() = delete;

    // Every "{{appkey}}" becomes the application's product key and every "%Action%" the
    // action in lower case; both matched without regard to case.
    static QString GetURLByAppKeyAndAction(const QString& URL, const QString& Action);
};
