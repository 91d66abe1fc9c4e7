// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of one accepted key, repaint included: an entry field whose OnChange writes a result
// label, beside a QLineEdit with a validator for the same form whose textChanged feeds a QLabel.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "ui/controls/numio.h"
#include "ui/controls/numlab.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// A stream of keys that are all accepted: "3.680" typed into an empty field, then taken back.
constexpr Qt::Key kStream[] = {
    Qt::Key_3,         Qt::Key_Period,    Qt::Key_6,         Qt::Key_8,         Qt::Key_0,
    Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace};
constexpr size_t kStreamLength = std::size(kStream);

// Counts the paint events its widgets receive, to show that every key really repaints.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    long paints = 0;
};

// Shows the window and waits until it can paint: before that, repaint() only marks it dirty.
void ShowExposed(QWidget& window) {
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::processEvents();
}

// An entry field where the window's F1 stands, in window, shown.
TNumIO2* ShownField(QWidget& window) {
    auto* field = new TNumIO2(&window);
    field->setGeometry(12, 57, 271, 25);
    field->SetLeftSpace(160);
    window.resize(466, 140);
    ShowExposed(window);
    return field;
}

void SendKey(QWidget* w, Qt::Key key) {
    const QString text = key < 0x100 ? QString(QChar(key)) : QString();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

void BM_NumIO2KeyIntoNumLab(benchmark::State& state) {
    QWidget window;
    auto* field = new TNumIO2(&window);
    field->setGeometry(12, 57, 271, 25);
    field->SetLeftSpace(160);
    field->SetFixPointDecPlaces(3);
    auto* lab = new TNumLab(&window);
    lab->setGeometry(289, 57, 136, 25);
    lab->SetLeftSpace(40);
    lab->SetPrecision(8);
    QObject::connect(field, &TNumIO2::OnChange,
                     [lab](TNumIO2* f) { lab->SetLabValue(f->Value()); });
    window.resize(466, 140);
    ShowExposed(window);
    field->SetText("");
    PaintCounter counter;
    field->installEventFilter(&counter);
    lab->installEventFilter(&counter);

    size_t i = 0;
    for (auto _ : state) {
        SendKey(field, kStream[i++ % kStreamLength]);
        field->repaint(); // the label repaints itself as its value is written
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["paints/key"] =
        static_cast<double>(counter.paints) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NumIO2KeyIntoNumLab);

// One accepted key at the end of a field that holds "1." and state.range(0) digits, as after a
// long paste: a digit typed, then taken back with BackSpace, each with its repaint and the value
// read as a result label reads it.
void BM_NumIO2KeyIntoLongText(benchmark::State& state) {
    QWidget window;
    TNumIO2* field = ShownField(window);
    field->SetText(QStringLiteral("1.") + QString(static_cast<qsizetype>(state.range(0)), u'7'));
    field->setFocus();
    SendKey(field, Qt::Key_End);
    size_t i = 0;
    double sum = 0;
    for (auto _ : state) {
        SendKey(field, i++ % 2 == 0 ? Qt::Key_5 : Qt::Key_Backspace);
        sum += field->Value();
        field->repaint();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NumIO2KeyIntoLongText)
    ->Arg(8)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);

// One caret blink of a focused field holding a text of state.range(0) digits: a repaint with
// nothing changed, which happens twice a second for as long as the field has the focus.
void BM_NumIO2BlinkRepaint(benchmark::State& state) {
    QWidget window;
    TNumIO2* field = ShownField(window);
    field->SetText(QString(static_cast<qsizetype>(state.range(0)), u'7'));
    for (auto _ : state)
        field->repaint();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NumIO2BlinkRepaint)->Arg(8)->Arg(100000);

void BM_QLineEditKeyIntoQLabel(benchmark::State& state) {
    QWidget window;
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(172, 57, 83, 25);
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[+-]?[0-9]*([.,][0-9]*)?")), edit));
    auto* label = new QLabel(&window);
    label->setGeometry(329, 57, 80, 25);
    QObject::connect(edit, &QLineEdit::textChanged, [label](const QString& t) {
        QString s = t;
        s.replace(u',', u'.');
        label->setText(QString::number(QLocale::c().toDouble(s), 'f', 8));
        label->repaint();
    });
    window.resize(466, 140);
    ShowExposed(window);
    PaintCounter counter;
    edit->installEventFilter(&counter);
    label->installEventFilter(&counter);

    size_t i = 0;
    for (auto _ : state) {
        SendKey(edit, kStream[i++ % kStreamLength]);
        edit->repaint();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["paints/key"] =
        static_cast<double>(counter.paints) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_QLineEditKeyIntoQLabel);

// Prints the usual table and remembers each run's time per key.
class KeyReporter : public benchmark::ConsoleReporter {
public:
    KeyReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.iterations > 0)
                perKeyUs[r.benchmark_name()] =
                    r.real_accumulated_time / static_cast<double>(r.iterations) * 1e6;
    }
    std::map<std::string, double> perKeyUs;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
    QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));

    benchmark::Initialize(&argc, argv);
    KeyReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto ours = reporter.perKeyUs.find("BM_NumIO2KeyIntoNumLab");
    const auto stock = reporter.perKeyUs.find("BM_QLineEditKeyIntoQLabel");
    if (ours != reporter.perKeyUs.end() && stock != reporter.perKeyUs.end()) {
        std::printf("\nper accepted key, repaint included:\n");
        std::printf("  TNumIO2 -> TNumLab         %8.2f us\n", ours->second);
        std::printf("  QLineEdit+validator -> QLabel %5.2f us\n", stock->second);
        std::printf("  ratio ours / stock         %8.2f (target <= 1.0)\n",
                    ours->second / stock->second);
    }
    return 0;
}
