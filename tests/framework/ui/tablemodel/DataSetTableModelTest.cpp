// The table model over a dataset: what a grid reads, how edits reach the dataset, and that
// the model keeps in step with the dataset (checked throughout by Qt's model tester).

#include <gmock/gmock.h>

#include <QAbstractItemModelTester>
#include <QDate>
#include <QSignalSpy>

#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "tests/support/DataSetTestUtil.h"

using namespace platform;
using testing::ElementsAre;
using zol::DataSetTableModel;

namespace {

// The model tester reports through Qt's log; every report of it fails the test.
QStringList modelTestFailures;
QtMessageHandler previousHandler = nullptr;

void recordModelTest(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && QByteArray(context.category) == "qt.modeltest")
        modelTestFailures << message;
    else if (previousHandler)
        previousHandler(type, context, message);
}

struct ModelFixture : testing::Test {
    std::unique_ptr<DataSet> ds =
        datasettest::people({"1|Ana|10,5|01/02/1990", "2|Bia|-3|", "3|Caio|1234,56|31/12/2000"});
    DataSource source{ds.get()};
    DataSetTableModel model;
    QAbstractItemModelTester tester{&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning};
    QStringList errors;

    void SetUp() override
    {
        modelTestFailures.clear();
        previousHandler = qInstallMessageHandler(recordModelTest);
        model.onEditError = [this](const QString& m) { errors << m; };
        model.setDataSource(&source);
    }
    void TearDown() override
    {
        qInstallMessageHandler(previousHandler);
        EXPECT_TRUE(modelTestFailures.isEmpty()) << modelTestFailures.join('\n').toStdString();
    }
    QString text(int row, int column) const { return model.index(row, column).data().toString(); }
    QStringList headers() const
    {
        QStringList h;
        for (int c = 0; c < model.columnCount(); ++c)
            h << model.headerData(c, Qt::Horizontal).toString();
        return h;
    }
};

}  // namespace

TEST_F(ModelFixture, ColumnsAreTheVisibleFieldsUnlessGiven)
{
    EXPECT_THAT(headers(), ElementsAre("CODIGO", "NOME", "SALDO", "NASC"));

    ds->fieldByName("SALDO").setVisible(false);
    ds->fieldByName("NOME").setDisplayLabel("Nome");
    model.setColumns({});
    EXPECT_THAT(headers(), ElementsAre("CODIGO", "Nome", "NASC"));

    // Given columns keep their order and captions; one the dataset lacks stays, empty.
    model.setColumns({{"nasc", "Nascimento"}, {"NOME"}, {"SUMIDO", "Sumido"}});
    EXPECT_THAT(headers(), ElementsAre("Nascimento", "Nome", "Sumido"));
    EXPECT_EQ(text(0, 0), "01/02/1990");
    EXPECT_EQ(text(0, 2), "");
    EXPECT_EQ(model.fieldAt(2), nullptr);
    EXPECT_EQ(model.columnOfField("Nome"), 1);
    EXPECT_EQ(model.columnOfField("SALDO"), -1);
}

TEST_F(ModelFixture, CellsReadAnyRowWithoutMovingTheDataSet)
{
    ds->setRecNo(2);
    EXPECT_EQ(text(2, 1), "Caio");
    EXPECT_EQ(text(1, 3), "");
    EXPECT_EQ(text(2, 2), ds->fieldByName("SALDO").formatStored(
                              ds->storedValueAt(2, ds->fieldByName("SALDO")), true));
    EXPECT_EQ(model.index(2, 3).data(Qt::EditRole).toDate(), QDate(2000, 12, 31));
    EXPECT_EQ(model.index(0, 0).data(Qt::EditRole).toInt(), 1);
    EXPECT_EQ(ds->recNo(), 2);
    EXPECT_EQ(model.currentRow(), 1);

    const int right = model.index(0, 2).data(Qt::TextAlignmentRole).toInt();
    const int left = model.index(0, 1).data(Qt::TextAlignmentRole).toInt();
    EXPECT_TRUE(right & Qt::AlignRight);
    EXPECT_TRUE(left & Qt::AlignLeft);
}

TEST_F(ModelFixture, RowsFollowOpenCloseFilterAndOrder)
{
    ds->setFilter("SALDO > 0");
    ds->setFiltered(true);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(text(1, 1), "Caio");

    ds->setFiltered(false);
    ds->setIndexFieldNames("NOME DESC");
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(text(0, 1), "Caio");

    ds->close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    ds->open();
    EXPECT_EQ(model.columnCount(), 4);

    model.setDataSource(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(ModelFixture, EditsGoThroughTheDataSetAtTheirRow)
{
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(model.setData(model.index(2, 1), "Carla"));
    // The dataset moved to the row and edits it; posting is left to whoever drives it.
    EXPECT_EQ(ds->recNo(), 3);
    EXPECT_EQ(ds->state(), DataSetState::Edit);
    EXPECT_EQ(text(2, 1), "Carla");
    EXPECT_FALSE(changed.isEmpty());

    ASSERT_TRUE(model.setData(model.index(2, 3), QDate(1999, 5, 4)));
    EXPECT_EQ(ds->fieldByName("NASC").asString(), "04/05/1999");
    ds->post();
    EXPECT_EQ(model.index(2, 1).data(DataSetTableModel::UpdateStatusRole).toInt(),
              int(UpdateStatus::Modified));
    EXPECT_EQ(model.index(0, 1).data(DataSetTableModel::UpdateStatusRole).toInt(),
              int(UpdateStatus::Unmodified));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ModelFixture, ARefusedValueIsReportedAndChangesNothing)
{
    EXPECT_FALSE(model.setData(model.index(0, 0), "não é número"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_FALSE(errors[0].isEmpty());
    EXPECT_EQ(text(0, 0), "1");

    ds->fieldByName("NOME").setReadOnly(true);
    model.setColumn(2, {"SALDO", "Saldo", true});
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 3)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 1), "X"));
    ds->setReadOnly(true);
    EXPECT_FALSE(model.flags(model.index(0, 3)) & Qt::ItemIsEditable);
    EXPECT_EQ(ds->state(), DataSetState::Browse);
}

TEST_F(ModelFixture, TheRecordBeingInsertedIsTheLastRow)
{
    ds->append();
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_TRUE(model.isInsertRow(3));
    EXPECT_EQ(model.currentRow(), 3);
    EXPECT_EQ(model.headerData(3, Qt::Vertical).toString(), "*");
    ASSERT_TRUE(model.setData(model.index(3, 1), "Duda"));
    EXPECT_EQ(text(3, 1), "Duda");
    ds->cancel();
    EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(ModelFixture, TypingInTheNewItemRowAppendsARecord)
{
    model.setNewItemRow(true);
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(text(3, 1), "");
    EXPECT_EQ(ds->state(), DataSetState::Browse);

    ASSERT_TRUE(model.setData(model.index(3, 0), "4"));
    ASSERT_TRUE(model.setData(model.index(3, 1), "Duda"));
    EXPECT_EQ(ds->state(), DataSetState::Insert);
    ds->post();
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(text(3, 1), "Duda");
    EXPECT_TRUE(model.isInsertRow(4));
    EXPECT_THAT(datasettest::column(*ds, "NOME"), ElementsAre("Ana", "Bia", "Caio", "Duda"));
}

TEST_F(ModelFixture, ScrollingMovesTheRowIndicator)
{
    QSignalSpy current(&model, &DataSetTableModel::currentRecordChanged);
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toString(), "▶");
    ds->last();
    ASSERT_EQ(current.size(), 1);
    EXPECT_EQ(current[0][0].toInt(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toString(), "");
    EXPECT_EQ(model.headerData(2, Qt::Vertical).toString(), "▶");
    model.moveTo(0);
    EXPECT_EQ(ds->recNo(), 1);
}
