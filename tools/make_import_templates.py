#!/usr/bin/env python3
"""Writes the customer import templates under resources/templates/.

The column titles are the ones the import reads; one sample row shows the
expected content. Run by hand when the columns change."""
import os
import zipfile
from xml.sax.saxutils import escape

HEADER = ["客户名称", "地址", "联系电话", "传真", "联系人", "手机", "业务员"]
SAMPLE = ["示例：北京某某商贸有限公司", "北京市海淀区某某路1号", "010-12345678", "010-12345679", "王经理", "13800000000", "张三"]
OUT = os.path.join(os.path.dirname(__file__), "..", "resources", "templates", "import")


def col(i):
    return chr(ord("A") + i)


def sheet_xml():
    rows = []
    for r, values in enumerate([HEADER, SAMPLE], start=1):
        cells = "".join(
            f'<c r="{col(c)}{r}" t="inlineStr"><is><t>{escape(v)}</t></is></c>' for c, v in enumerate(values))
        rows.append(f'<row r="{r}">{cells}</row>')
    cols = "".join(f'<col min="{i + 1}" max="{i + 1}" width="{30 if i < 2 else 16}" customWidth="1"/>'
                   for i in range(len(HEADER)))
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
            f'<cols>{cols}</cols><sheetData>{"".join(rows)}</sheetData></worksheet>')


PARTS = {
    "[Content_Types].xml":
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
        '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
        '</Types>',
    "_rels/.rels":
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
        '</Relationships>',
    "xl/workbook.xml":
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
        '<sheets><sheet name="客户资料" sheetId="1" r:id="rId1"/></sheets></workbook>',
    "xl/_rels/workbook.xml.rels":
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
        '</Relationships>',
    "xl/worksheets/sheet1.xml": sheet_xml(),
}

os.makedirs(OUT, exist_ok=True)
with zipfile.ZipFile(os.path.join(OUT, "客户资料导入模板.xlsx"), "w", zipfile.ZIP_DEFLATED) as z:
    for name, text in PARTS.items():
        info = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, text.encode("utf-8"))
with open(os.path.join(OUT, "客户资料导入模板.csv"), "w", encoding="utf-8-sig", newline="") as f:
    f.write(",".join(HEADER) + "\r\n" + ",".join(SAMPLE) + "\r\n")
