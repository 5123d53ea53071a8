#!/usr/bin/env python3
"""Generate the reference tables shipped in every new account set.

resources/reference/idcard.tsv.gz    bm, dq                                  (python3-stdnum)
resources/reference/mobile.tsv.gz    beginno, endno, area, city, areano, type (python3-phonenumbers)
resources/reference/postcode.tsv.gz  areano, province, county, postcode      (tools/reference/postcodes.tsv)

UTF-8, tab separated, one row a line, no header; gzip without a time stamp so
the output only changes when the data does. See tools/README-reference.md.
"""

import argparse
import collections
import gzip
import pathlib
import re
import sys

# Debian's Python modules live here; another python3 on PATH may not see them.
sys.path.append("/usr/lib/python3/dist-packages")

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "resources" / "reference"
POSTCODE_SOURCE = ROOT / "tools" / "reference" / "postcodes.tsv"

# Prefecture names in GB/T 2260 that stand for "no prefecture".
PLACEHOLDER_PREFECTURES = {"市辖区", "县", "省直辖县级行政区划", "自治区直辖县级行政区划"}
CARRIER_NAMES = {"CBN": "中国广电"}
# Misspellings in the fixed-line data.
CITY_SPELLING = {"株州市": "株洲市"}
FIRST_MOBILE, LAST_MOBILE = 1300000, 1999999


def read_gb2260(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            code, rest = line.split(" ", 1)
            fields = dict(re.findall(r'(\w+)="([^"]*)"', rest))
            rows.append((code, fields["province"], fields["prefecture"], fields["county"]))
    return rows


def idcard_rows(gb):
    """County rows with their prefecture and province rows, full names."""
    names = {}
    for code, province, prefecture, county in gb:
        names.setdefault(code[:2] + "0000", province)
        pref = province if prefecture in PLACEHOLDER_PREFECTURES else province + prefecture
        names.setdefault(code[:4] + "00", pref)
    for code, province, prefecture, county in gb:
        if code.endswith("0000"):
            continue
        if code.endswith("00"):  # a prefecture-level city without counties
            names[code] = province + county
            continue
        pref = "" if prefecture in PLACEHOLDER_PREFECTURES else prefecture
        names[code] = province + pref + county
    return sorted(names.items())


def province_splitter(gb):
    """Splits "山东省济南市" or "广西南宁市" into (full province, rest)."""
    provinces = sorted({p for _, p, _, _ in gb}, key=len, reverse=True)
    forms = []
    for p in provinces:
        forms.append((p, p))
        short = re.sub(r"(壮族|回族|维吾尔)?自治区$|省$|市$", "", p)
        if short != p:
            forms.append((short, p))
    forms.sort(key=lambda f: len(f[0]), reverse=True)

    def split(name):
        for form, full in forms:
            if name.startswith(form):
                return full, name[len(form):]
        raise ValueError(f"no province in {name!r}")
    return split


def area_codes(geodata, split):
    """(province, city) -> telephone area code, from the fixed-line prefixes."""
    codes = {}
    for key in sorted(geodata, key=lambda k: (len(k), k)):
        digits = key[2:]
        if not key.startswith("86") or not 2 <= len(digits) <= 4 or (digits[0] == "1" and digits != "10"):
            continue
        name = geodata[key].get("zh")
        if not name:
            continue
        first, *others = name.split("、")
        province, city = split(first)
        for c in [city] + others:
            c = CITY_SPELLING.get(c, c)
            codes.setdefault((province, c or province), "0" + digits)
    return codes


def longest_prefix(table, digits):
    for n in range(len(digits), 0, -1):
        hit = table.get(digits[:n])
        if hit is not None:
            return hit
    return None


def mobile_rows(geodata, carriers, split):
    codes = area_codes(geodata, split)
    geo = {k[2:]: v["zh"] for k, v in geodata.items()
           if k.startswith("861") and len(k) >= 8 and v.get("zh")}
    car = {k[2:]: CARRIER_NAMES.get(v.get("zh", ""), v.get("zh", "")) for k, v in carriers.items()
           if k.startswith("861")}
    rows = []
    for n in range(FIRST_MOBILE, LAST_MOBILE + 1):
        digits = str(n)
        name = longest_prefix(geo, digits)
        if name is None:
            continue
        province, city = split(name)
        city = city or province
        value = (province, city, codes.get((province, city), ""), longest_prefix(car, digits) or "")
        if rows and rows[-1][1] == n - 1 and tuple(rows[-1][2:]) == value:
            rows[-1][1] = n
        else:
            rows.append([n, n, *value])
    return rows


def postcode_rows(path, codes):
    rows = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.startswith("#") or not line.strip():
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 4 or not re.fullmatch(r"0\d{2,3}", fields[0]) or not re.fullmatch(r"\d{6}", fields[3]):
                raise ValueError(f"{path}:{number}: expected area code, province, county, postcode")
            known = codes.get((fields[1], fields[2]))
            if known and known != fields[0]:
                print(f"{path}:{number}: area code {fields[0]}, fixed-line data says {known}", file=sys.stderr)
            rows.append(fields)
    return rows


def write(name, rows):
    text = "".join("\t".join(str(v) for v in row) + "\n" for row in rows)
    OUT.mkdir(parents=True, exist_ok=True)
    (OUT / name).write_bytes(gzip.compress(text.encode("utf-8"), 9, mtime=0))
    print(f"{name}: {len(rows)} rows")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--gb2260", default="/usr/lib/python3/dist-packages/stdnum/cn/loc.dat")
    args = ap.parse_args()

    from phonenumbers.carrierdata import CARRIER_DATA
    from phonenumbers.geodata import GEOCODE_DATA
    import phonenumbers

    gb = read_gb2260(args.gb2260)
    split = province_splitter(gb)
    write("idcard.tsv.gz", idcard_rows(gb))
    write("mobile.tsv.gz", mobile_rows(GEOCODE_DATA, CARRIER_DATA, split))
    write("postcode.tsv.gz", postcode_rows(POSTCODE_SOURCE, area_codes(GEOCODE_DATA, split)))
    print(f"phonenumbers {phonenumbers.__version__}")


if __name__ == "__main__":
    main()
