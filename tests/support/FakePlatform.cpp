#include "support/FakePlatform.h"

void FakePlatform::messageBox(QWidget *, const QString &text)
{
    messages << text;
}

QString FakePlatform::inputBox(QWidget *, const QString &prompt)
{
    prompts << prompt;
    return inputAnswers.isEmpty() ? QString() : inputAnswers.takeFirst();
}

bool FakePlatform::openDocument(const QString &path)
{
    opened << path;
    return true;
}
