#pragma once

#include <QLatin1StringView>

// Names that account sets and settings already hold. Print-template groups,
// saved grid layouts, settings keys and numbering keys were stored under the
// name of the window that made them, so these texts stay exactly as they are
// whatever the windows are called now. Each window carries its own as
// kFormName; code without windows (seeding, numbering) uses them from here.
namespace FormName {
// Vouchers, journals and books.
inline constexpr QLatin1StringView Voucher{"TFrm_ChargeInfo"};
inline constexpr QLatin1StringView VoucherNumbering{"TFrm_Charge"}; // the voucher's serial number rule
inline constexpr QLatin1StringView CashJournal{"TFrm_CashList"};
inline constexpr QLatin1StringView BankJournal{"TFrm_BankList"};
inline constexpr QLatin1StringView CashBook{"TFrm_Book_Cash"};
inline constexpr QLatin1StringView BankBook{"TFrm_Book_Bank"};
inline constexpr QLatin1StringView FundAccountList{"TFrm_Bank_LUM"};

// Reconciliation, cash counts and closing.
inline constexpr QLatin1StringView StatementLine{"TFrm_CheckBank"};
inline constexpr QLatin1StringView StatementList{"TFrm_CheckList_Bank"};
inline constexpr QLatin1StringView CashCount{"TFrm_CheckCash"};
inline constexpr QLatin1StringView CashCountList{"TFrm_CheckList_Cash"};
inline constexpr QLatin1StringView Reconcile{"TFrm_CheckList_Check"};
inline constexpr QLatin1StringView ReconcileStatementGrid{"TFrm_CheckList_Check_Bank"};
inline constexpr QLatin1StringView Closing{"TFrm_CheckOut"};
// Windows made since keep the class name they were made with.
inline constexpr QLatin1StringView ReconciliationStatement{"ReconciliationStatementWindow"};

// Receivables, payables and loans.
inline constexpr QLatin1StringView ReceivableItem{"TFrm_AMoneyInfo"};
inline constexpr QLatin1StringView ReceivableList{"TFrm_Account_Receive"};
inline constexpr QLatin1StringView PayableList{"TFrm_Account_Pay"};
inline constexpr QLatin1StringView Loan{"TFrm_ABorrowInfo"};
inline constexpr QLatin1StringView LoanList{"TFrm_Account_Borrow"};
inline constexpr QLatin1StringView LoanListLines{"TFrm_Account_Borrow_Lines"};
inline constexpr QLatin1StringView Repayment{"TFrm_AReturnInfo"};
inline constexpr QLatin1StringView VoucherSettlements{"TFrm_Charge_AMoney"};
inline constexpr QLatin1StringView PeriodicItemList{"TFrm_Account_Period"};

// Partners, staff and operators.
inline constexpr QLatin1StringView PartnerList{"TFrm_Client_LUM"};
inline constexpr QLatin1StringView Partner{"TFrm_ClientInfo"};
inline constexpr QLatin1StringView PartnerPicker{"TFrm_SelectClient"};
inline constexpr QLatin1StringView Staff{"TFrm_User"};
inline constexpr QLatin1StringView StaffPicker{"TFrm_SelectUser"};
inline constexpr QLatin1StringView OperatorRights{"TFrm_Right"};
inline constexpr QLatin1StringView LoginLog{"TFrm_LogInfo"};
inline constexpr QLatin1StringView ChangeLog{"ChangeLogWindow"};

// Bills.
inline constexpr QLatin1StringView Cheque{"TFrm_ChequeInfo"};
inline constexpr QLatin1StringView ChequeList{"TFrm_ChequeList"};
inline constexpr QLatin1StringView Draft{"TFrm_DraftInfo"};
inline constexpr QLatin1StringView DraftList{"TFrm_DraftList"};
inline constexpr QLatin1StringView Invoice{"TFrm_InvoiceInfo"};
inline constexpr QLatin1StringView SalesInvoiceList{"TFrm_InvoiceList1"};
inline constexpr QLatin1StringView PurchaseInvoiceList{"TFrm_InvoiceList2"};

// Statistics.
inline constexpr QLatin1StringView JournalSummary{"TFrm_Stat_DayList"};
inline constexpr QLatin1StringView JournalDetail{"TFrm_Stat_DetailList"};
inline constexpr QLatin1StringView VoucherDetail{"TFrm_Stat_ViewDetail"};
inline constexpr QLatin1StringView FundsReport{"TFrm_Stat_BankMoney"};
inline constexpr QLatin1StringView SummaryByText{"TFrm_Stat_Charge1"};
inline constexpr QLatin1StringView SummaryBySubject{"TFrm_Stat_Charge2"};
inline constexpr QLatin1StringView SummaryByPartner{"TFrm_Stat_Charge3"};
inline constexpr QLatin1StringView SummaryByAuxSubject{"TFrm_Stat_Charge4"};
inline constexpr QLatin1StringView SummaryByItem{"TFrm_Stat_Charge5"};
inline constexpr QLatin1StringView LoanSummary{"TFrm_Stat_Borrow"};
inline constexpr QLatin1StringView ReceivableSummary{"TFrm_Stat_Receive"};
inline constexpr QLatin1StringView PayableSummary{"TFrm_Stat_Pay"};
inline constexpr QLatin1StringView OverdueAlarm{"TFrm_Stat_Alarm"};

// The shell and its tools.
inline constexpr QLatin1StringView Main{"TFrm_Main"};
inline constexpr QLatin1StringView Navigation{"TFrm_Nav_LUM"};
inline constexpr QLatin1StringView Calendar{"TFrm_Calendar"};
} // namespace FormName
