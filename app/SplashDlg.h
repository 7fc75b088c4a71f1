#pragma once
// The splash window: the program's picture with a line of text and the version, shown while
// start-up loads languages, installs files and opens the databases.
#include <QDialog>
#include <QImage>
#include <QRect>

class QLabel;

class CSplashDlg : public QDialog
{
    Q_OBJECT

public:
    CSplashDlg();

    // Sets the version text ("Version: " and the program's version) and the fixed line, then shows
    // the window and paints it at once.
    void ShowSplash();
    bool HasPicture() const { return !m_image.isNull(); }
    QString GetVersionText() const { return m_strVersion; }
    QString GetFixedText() const { return m_strFixed; }
    // Loads the picture from another resource (tests).
    void LoadPicture(const QString& resource);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_strFixed;
    QString m_strVersion;
    QLabel* m_pFixed;
    QLabel* m_pVersion;
    QRect m_pictureArea;
    QImage m_image;
};
