"""The automation server on a session bus, as its clients see it."""
import json
import os
import subprocess
import sys
import time
import unittest

import dbus

PROGRAM, SHARED, WORK = sys.argv[1], sys.argv[2], sys.argv[3]
BUS_NAME = 'com.korvantine.korvanto.RemotixServer.v14'
OBJECT_PATH = '/com/korvantine/korvanto/RemotixServer'
SERVER = 'com.korvantine.korvanto.IRemotixServer'
INSTANCE = 'com.korvantine.korvanto.RemotixInstance'
PROPERTIES = 'org.freedesktop.DBus.Properties'
RAW_CASE = os.path.join(SHARED, 'cases', 'raw', 'mp_case_ieee30_v33.raw')
LARGE_CASE = os.path.join(SHARED, 'cases', 'raw', 'mp_case_ACTIVSg2000_v33.raw')
BUSY = 'com.korvantine.korvanto.Error.Busy'
REFERENCE = os.path.join(SHARED, 'reference', 'mp_case_ieee30_v33.json')


class Client:
    """One client with a server process of its own."""

    def __init__(self):
        self.bus = dbus.SessionBus(private=True)
        starter = self.bus.get_object(BUS_NAME, OBJECT_PATH)
        self.unique = str(dbus.Interface(starter, INSTANCE).Attach())
        self.proxy = self.bus.get_object(self.unique, OBJECT_PATH)
        self.server = dbus.Interface(self.proxy, SERVER)

    def raw(self, member, signature, arguments):
        """A call with the signature given, not the one the server describes."""
        return self.bus.call_blocking(self.unique, OBJECT_PATH, SERVER, member, signature, arguments)

    def pid(self):
        return int(self.proxy.Get(SERVER, 'ProcessID', dbus_interface=PROPERTIES))

    def release(self):
        pid = self.pid()
        dbus.Interface(self.proxy, INSTANCE).Release()
        for _ in range(100):
            try:
                os.kill(pid, 0)
            except ProcessLookupError:
                return True
            time.sleep(0.05)
        return False


def texts(output):
    return [str(x) for x in output]


class AutomationBusTest(unittest.TestCase):

    def test_a_case_opens_solves_reads_changes_saves_and_comes_back(self):
        self.assertTrue(os.path.exists(RAW_CASE), RAW_CASE)
        client = Client()
        s = client.server
        self.assertEqual(texts(s.OpenCase(RAW_CASE)), [''])
        self.assertEqual(texts(s.RunScriptCommand(
            'SetData(Tes_Solution_Options, [DisableGenMVRCheck, ChkTaps, ChkShunts, ChkPhaseShifters, ChkAreaInt], '
            '["YES", "NO", "NO", "NO", "NO"])')), [''])
        self.assertEqual(texts(s.RunScriptCommand('SolvePowerFlow')), [''])
        out = s.GetParametersMultipleElement('Bus', dbus.Array(['BusNum', 'BusPUVolt', 'BusAngle'], signature='v'), '')
        self.assertEqual(str(out[0]), '')
        numbers, volts, angles = ([float(x) for x in column] for column in out[1])
        with open(REFERENCE) as f:
            reference = json.load(f)['runs']['qlim_off']['buses']
        by_bus = {int(n): (v, a) for n, v, a in zip(numbers, volts, angles)}
        for bus in reference:
            v, a = by_bus[bus['bus']]
            self.assertAlmostEqual(v, bus['vm'], delta=1e-4, msg='bus %d' % bus['bus'])
            self.assertAlmostEqual(a, bus['va'], delta=0.01, msg='bus %d' % bus['bus'])
        # A load changed moves the next solution.
        before = angles[-1]
        load = s.ListOfDevicesAsVariantStrings('Load', '')
        bus, load_id = str(load[1][0][-1]), str(load[1][1][-1])
        self.assertEqual(texts(s.ChangeParametersSingleElement(
            'Load', dbus.Array(['BusNum', 'LoadID', 'LoadSMW'], signature='v'),
            dbus.Array([bus, load_id, 60.0], signature='v'))), [''])
        self.assertEqual(texts(s.RunScriptCommand('SolvePowerFlow;')), [''])
        after = s.GetParametersMultipleElement('Bus', dbus.Array(['BusNum', 'BusAngle'], signature='v'), '')
        self.assertGreater(abs(float(after[1][1][-1]) - before), 0.1)
        # Saved, closed and opened again, with its header.
        saved = os.path.join(WORK, 'ieee30.kyb')
        self.assertEqual(texts(s.SaveCase(saved, 'KYB', True)), [''])
        self.assertEqual(texts(s.SaveCase(saved, 'KYB', False))[0], 'SaveCase: File %s exists; will not be overwritten' % saved)
        self.assertEqual(texts(s.CloseCase()), [''])
        self.assertEqual(str(s.GetCaseHeader('')[0]), 'GetCaseHeader: No case open')
        self.assertEqual(texts(s.OpenCase(saved)), [''])
        header = s.GetCaseHeader('')
        self.assertEqual(str(header[0]), '')
        self.assertEqual(len(header), 2)
        self.assertTrue(client.release())

    def test_bad_calls_answer_errors_and_the_server_lives_on(self):
        client = Client()
        pid = client.pid()
        bad = [
            lambda: client.raw('OpenCase', 'i', (5,)),
            lambda: client.raw('NoSuchMember', '', ()),
            lambda: client.raw('OpenCase', 'ss', ('a', 'b')),
            lambda: client.server.GetParameters('Bus', dbus.Array([dbus.Array([dbus.Array(['BusNum'], signature='v')], signature='v')], signature='v'), dbus.Array(['1'], signature='v')),
            lambda: client.server.GetParameters('Bus', dbus.Dictionary({'a': 'b'}, signature='sv'), dbus.Array(['1'], signature='v')),
            lambda: client.server.GetParameters('Bus', dbus.Array(range(1000000), signature='v'), dbus.Array(['1'], signature='v')),
            lambda: client.raw('ChangeParametersMultipleElementFlatInput', 'svsv', ('Bus', ['BusNum'], 'x', ['1'])),
        ]
        for call in bad:
            with self.assertRaises(dbus.exceptions.DBusException):
                call()
            self.assertEqual(client.pid(), pid)
        # Errors inside methods come back as texts.
        self.assertTrue(str(client.server.RunScriptCommand('   ')[0]).startswith('RunScriptCommand: '))
        self.assertTrue(str(client.server.RunScriptCommand('NoSuchCommand')[0]).startswith('RunScriptCommand: '))
        self.assertEqual(client.pid(), pid)
        self.assertTrue(client.release())

    def test_rows_come_as_python_sends_them(self):
        client = Client()
        s = client.server
        self.assertEqual(texts(s.OpenCase(RAW_CASE)), [''])
        fields = dbus.Array(['BusNum', 'BusName'], signature='v')
        # An array of variants that hold arrays, and an array of arrays of variants.
        for rows in (dbus.Array([dbus.Array([1, 'FIRST'], signature='v'), dbus.Array([2, 'SECOND'], signature='v')],
                                signature='v'),
                     dbus.Array([dbus.Array([1, 'FIRST'], signature='v'), dbus.Array([2, 'SECOND'], signature='v')],
                                signature='av')):
            self.assertEqual(texts(s.ChangeParametersMultipleElement('Bus', fields, rows)), [''])
            for number, name in ((1, 'FIRST'), (2, 'SECOND')):
                out = s.GetParametersSingleElement('Bus', fields, dbus.Array([str(number), ''], signature='v'))
                self.assertEqual(str(out[0]), '')
                self.assertEqual(str(out[1][1]).strip(), name)
            s.ChangeParametersMultipleElement('Bus', fields, dbus.Array(
                [dbus.Array([1, 'ONE'], signature='v'), dbus.Array([2, 'TWO'], signature='v')], signature='v'))
        self.assertTrue(client.release())

    def test_every_row_method_refuses_a_bad_row_and_changes_nothing(self):
        client = Client()
        s = client.server
        self.assertEqual(texts(s.OpenCase(RAW_CASE)), [''])

        def fields(*names):
            return dbus.Array(names, signature='v')

        def row(*values):
            return dbus.Array(values, signature='v')

        def state():
            """Every bus's name and voltage, and every load's power, as the server reads them."""
            buses = s.GetParametersMultipleElement('Bus', fields('BusNum', 'BusName', 'BusPUVolt'), '')
            loads = s.GetParametersMultipleElement('Load', fields('BusNum', 'LoadID', 'LoadSMW'), '')
            return [[str(x) for x in column] for column in list(buses[1]) + list(loads[1])]

        def bus_name(number):
            return str(s.GetParametersSingleElement('Bus', fields('BusNum', 'BusName'), row(str(number), ''))[1][1]).strip()

        aux = os.path.join(WORK, 'rows.aux')
        with open(aux, 'w') as f:
            f.write('kept as it was')
        bus_count = len(state()[0])
        name_voltage = fields('BusNum', 'BusName', 'BusPUVolt')
        # Each method: a good call and what it must answer, then bad rows, each refused with a
        # text that names why, after which the case reads as it did before.
        table = [
            ('ChangeParameters',
             lambda: s.ChangeParameters('Bus', name_voltage, row(1, 'CP', 1.01)),
             lambda out: self.assertEqual(bus_name(1), 'CP'),
             [(lambda: s.ChangeParameters('Bus', name_voltage, row(1, 'BAD', 'abc')), 'ChangeParameters: '),
              (lambda: s.ChangeParameters('Bus', name_voltage, row(99999, 'BAD', 1.0)), 'Object not found'),
              (lambda: s.ChangeParameters('Bus', fields('BusNum', 'BusNme'), row(1, 'BAD')), 'BusNme'),
              (lambda: s.ChangeParameters('Bus', name_voltage, row(1, 'BAD')), 'not equal')]),
            ('ChangeParametersSingleElement',
             lambda: s.ChangeParametersSingleElement('Bus', name_voltage, row(2, 'CPSE', 1.0)),
             lambda out: self.assertEqual(bus_name(2), 'CPSE'),
             [(lambda: s.ChangeParametersSingleElement('Bus', name_voltage, row(2, 'BAD', '1.0.2')), 'ChangeParameters: '),
              (lambda: s.ChangeParametersSingleElement('Bus', name_voltage, row(99999, 'BAD', 1.0)), 'Object not found')]),
            ('ChangeParametersMultipleElement',
             lambda: s.ChangeParametersMultipleElement('Bus', name_voltage, dbus.Array(
                 [row(3, 'M3', 1.0), row(4, 'M4', 1.0)], signature='v')),
             lambda out: self.assertEqual([bus_name(3), bus_name(4)], ['M3', 'M4']),
             [(lambda: s.ChangeParametersMultipleElement('Bus', name_voltage, dbus.Array(
                 [row(3, 'BAD', 'abc'), row(99999, 'BAD', 1.0)], signature='v')),
               'ChangeParametersMultipleElement: Error in object (0): '),
              (lambda: s.ChangeParametersMultipleElement('Bus', name_voltage, 'not rows'), 'must be an array')]),
            ('ChangeParametersMultipleElementFlatInput',
             lambda: s.ChangeParametersMultipleElementFlatInput('Bus', name_voltage, 2, row(5, 'F5', 1.0, 6, 'F6', 1.0)),
             lambda out: self.assertEqual([bus_name(5), bus_name(6)], ['F5', 'F6']),
             [(lambda: s.ChangeParametersMultipleElementFlatInput('Bus', name_voltage, 2, row(5, 'BAD', 1.0)),
               'does not match'),
              (lambda: s.ChangeParametersMultipleElementFlatInput('Bus', name_voltage, 1, row(5, 'BAD', 'x')),
               'ChangeParametersMultipleElementFlatInput: Error in object (0): ')]),
            ('GetParameters',
             lambda: s.GetParameters('Bus', fields('BusNum', 'BusName'), row('1', '')),
             lambda out: self.assertEqual(str(out[1][1]).strip(), 'CP'),
             [(lambda: s.GetParameters('Bus', fields('BusNum', 'BusName'), row('99999', '')), 'Object not found'),
              (lambda: s.GetParameters('Bus', fields('BusNum', 'BusNme'), row('1', '')), 'BusNme')]),
            ('GetParametersSingleElement',
             lambda: s.GetParametersSingleElement('Bus', fields('BusNum', 'BusName'), row('2', '')),
             lambda out: self.assertEqual(str(out[1][1]).strip(), 'CPSE'),
             [(lambda: s.GetParametersSingleElement('Bus', fields('BusNum', 'BusName'), row('99999', '')),
               'Object not found')]),
            ('GetParametersMultipleElement',
             lambda: s.GetParametersMultipleElement('Bus', fields('BusNum', 'BusName'), ''),
             lambda out: self.assertEqual([len(column) for column in out[1]], [bus_count, bus_count]),
             [(lambda: s.GetParametersMultipleElement('Bus', fields('BusNum', 'BusNme'), ''), 'BusNme'),
              (lambda: s.GetParametersMultipleElement('Bus', fields('BusNum'), 'NoSuchFilter'), 'NoSuchFilter')]),
            ('GetParametersMultipleElementFlatOutput',
             lambda: s.GetParametersMultipleElementFlatOutput('Bus', fields('BusNum', 'BusName'), ''),
             lambda out: self.assertEqual(len(out), 3 + 2 * bus_count),
             [(lambda: s.GetParametersMultipleElementFlatOutput('Bus', fields('BusNum', 'BusNme'), ''), 'BusNme')]),
            ('ListOfDevices',
             lambda: s.ListOfDevices('Bus', ''),
             lambda out: self.assertEqual(len(out[1][0]), bus_count),
             [(lambda: s.ListOfDevices('Bus', 'NoSuchFilter'), 'ListOfDevices: ')]),
            ('ListOfDevicesAsVariantStrings',
             lambda: s.ListOfDevicesAsVariantStrings('Bus', ''),
             lambda out: self.assertEqual(str(out[1][0][0]), '1'),
             [(lambda: s.ListOfDevicesAsVariantStrings('Bus', 'NoSuchFilter'), 'ListOfDevices: ')]),
            ('ListOfDevicesFlatOutput',
             lambda: s.ListOfDevicesFlatOutput('Bus', ''),
             lambda out: self.assertEqual([str(out[1]), str(out[2]), len(out)], [str(bus_count), '1', 3 + bus_count]),
             [(lambda: s.ListOfDevicesFlatOutput('Bus', 'NoSuchFilter'), 'ListOfDevices: ')]),
            ('WriteAuxFile',
             lambda: s.WriteAuxFile(aux, '', 'Bus', True, fields('BusNum', 'BusName')),
             lambda out: self.assertIn('CPSE', open(aux).read()),
             [(lambda: s.WriteAuxFile(aux, '', 'Bus', True, fields('BusNum', 'BusNme')), 'BusNme'),
              (lambda: s.WriteAuxFile(aux, '', 'Bus', False, fields('BusNum')), 'already exists'),
              (lambda: s.WriteAuxFile(aux, '', 'Bus', True, 'BusNum'), 'field list')]),
            ('SendToExcel',
             lambda: s.SendToExcel('Bus', '', fields('BusNum', 'BusName')),
             lambda out: self.assertTrue(os.path.exists(str(client.proxy.Get(SERVER, 'ExcelApp', dbus_interface=PROPERTIES)))),
             [(lambda: s.SendToExcel('Bus', '', fields('BusNum', 'BusNme')), 'BusNme'),
              (lambda: s.SendToExcel('Bus', '', 'BusNum'), 'field list')]),
        ]
        for member, good, check, bads in table:
            with self.subTest(member=member):
                out = good()
                self.assertEqual(str(out[0]), '', member)
                check(out)
                before = state()
                aux_before = open(aux).read()
                workbook = str(client.proxy.Get(SERVER, 'ExcelApp', dbus_interface=PROPERTIES))
                for n, (bad, why) in enumerate(bads):
                    answer = str(bad()[0])
                    self.assertIn(why, answer, '%s, bad call %d' % (member, n))
                    self.assertEqual(state(), before, '%s, bad call %d changed the case' % (member, n))
                    self.assertEqual(open(aux).read(), aux_before, '%s, bad call %d changed the file' % (member, n))
                    self.assertEqual(str(client.proxy.Get(SERVER, 'ExcelApp', dbus_interface=PROPERTIES)), workbook)
        self.assertTrue(client.release())

    def test_unknown_names_and_failed_opens_answer_what_went_wrong(self):
        client = Client()
        s = client.server
        missing = os.path.join(WORK, 'missing.raw')
        self.assertIn('does not exist', str(s.OpenCase(missing)[0]))
        with open(RAW_CASE) as f:
            text = f.read()
        garbled = os.path.join(WORK, 'garbled.raw')
        with open(garbled, 'w') as f:
            f.write(text.replace('1.043,', '1.0.43,', 1))
        answer = str(s.OpenCase(garbled)[0])
        self.assertIn('garbled.raw, line ', answer)
        self.assertIn('is not a number', answer)
        self.assertEqual(texts(s.OpenCase(RAW_CASE)), [''])
        fields = dbus.Array(['BusNum', 'BusNme'], signature='v')
        self.assertIn('BusNme', str(s.GetParametersMultipleElement('Bus', fields, '')[0]))
        self.assertIn('BusNme', str(s.GetParametersSingleElement('Bus', fields, dbus.Array(['1', ''], signature='v'))[0]))
        self.assertIn('NoSuchFilter', str(s.GetParametersMultipleElement(
            'Bus', dbus.Array(['BusNum'], signature='v'), 'NoSuchFilter')[0]))
        self.assertTrue(client.release())

    def test_a_busy_server_answers_reads_and_a_cancel_and_stops_when_its_caller_leaves(self):
        client = Client()
        s = client.server
        pid = client.pid()
        self.assertEqual(texts(s.OpenCase(LARGE_CASE)), [''])
        self.assertEqual(texts(s.RunScriptCommand('EnterMode(RUN, CONTINGENCY); CTGAutoInsert')), [''])

        def long_call():
            """The contingency run, called by a caller of its own (a process that can be killed)."""
            call = subprocess.Popen(['gdbus', 'call', '--session', '--dest', client.unique, '--object-path',
                                     OBJECT_PATH, '--timeout', '300', '--method', SERVER + '.RunScriptCommand',
                                     'CTGSolveAll'], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            for _ in range(400):
                try:
                    s.RunScriptCommand('LogAdd("idle")')
                except dbus.exceptions.DBusException as e:
                    self.assertEqual(e.get_dbus_name(), BUSY)
                    return call
                time.sleep(0.02)
            self.fail('the contingency run never started')

        def answered_at_once(call):
            started = time.monotonic()
            result = call()
            self.assertLess(time.monotonic() - started, 1.0)
            return result

        # While the run goes on: the properties are read, another call is refused as busy,
        # and Cancel stops the run, whose call fails naming why.
        run = long_call()
        self.assertEqual(answered_at_once(client.pid), pid)
        with self.assertRaises(dbus.exceptions.DBusException) as refused:
            answered_at_once(lambda: s.RunScriptCommand('LogAdd("busy")'))
        self.assertEqual(refused.exception.get_dbus_name(), BUSY)
        self.assertIsNone(run.poll())
        self.assertTrue(bool(dbus.Interface(client.proxy, INSTANCE).Cancel()))
        output, _ = run.communicate(timeout=5)
        self.assertIn('aborted', output)
        self.assertEqual(texts(s.RunScriptCommand('LogAdd("after the cancel")')), [''])
        self.assertFalse(bool(dbus.Interface(client.proxy, INSTANCE).Cancel()))
        # On two workers too: Cancel stops both, and the contingencies they solved keep
        # their results while the others stay unprocessed.
        self.assertEqual(texts(s.RunScriptCommand('SetData(Ctg_Options, [Thread], [2])')), [''])
        run = long_call()
        time.sleep(1.5)
        self.assertTrue(bool(dbus.Interface(client.proxy, INSTANCE).Cancel()))
        output, _ = run.communicate(timeout=5)
        self.assertIn('aborted', output)
        fields = dbus.Array(['CTGLabel', 'CTGProc', 'CTGSolved'], signature='v')
        answer = s.GetParametersMultipleElement('Contingency', fields, '')
        self.assertEqual(str(answer[0]), '')
        processed = [str(p).strip() for p in answer[1][1]]
        self.assertIn('YES', processed)
        self.assertIn('NO', processed)
        self.assertEqual(texts(s.RunScriptCommand('SetData(Ctg_Options, [Thread], [1])')), [''])
        # A caller that is killed stops its run: the next call is served.
        run = long_call()
        run.kill()
        run.wait()
        for _ in range(150):
            try:
                self.assertEqual(texts(s.RunScriptCommand('LogAdd("after the caller left")')), [''])
                break
            except dbus.exceptions.DBusException as e:
                self.assertEqual(e.get_dbus_name(), BUSY)
                time.sleep(0.02)
        else:
            self.fail('the run of the killed caller went on')
        # The client itself killed during its run: the process ends at once.
        self.assertTrue(client.release())
        attached = subprocess.Popen([sys.executable, '-c', (
            'import dbus, sys\n'
            'bus = dbus.SessionBus()\n'
            'unique = str(dbus.Interface(bus.get_object(%r, %r), %r).Attach())\n'
            'server = dbus.Interface(bus.get_object(unique, %r), %r)\n'
            'server.OpenCase(%r)\n'
            'server.RunScriptCommand("EnterMode(RUN, CONTINGENCY); CTGAutoInsert")\n'
            'print(int(bus.get_object(unique, %r).Get(%r, "ProcessID", dbus_interface=%r)), flush=True)\n'
            'server.RunScriptCommand("CTGSolveAll", timeout=300)\n'
        ) % (BUS_NAME, OBJECT_PATH, INSTANCE, OBJECT_PATH, SERVER, LARGE_CASE, OBJECT_PATH, SERVER, PROPERTIES)],
            stdout=subprocess.PIPE, text=True)
        server_pid = int(attached.stdout.readline())
        time.sleep(1.0)
        attached.kill()
        attached.wait()
        for _ in range(150):
            try:
                os.kill(server_pid, 0)
            except ProcessLookupError:
                break
            time.sleep(0.02)
        else:
            self.fail('the process of the killed client ran on')

    def test_two_clients_get_two_processes(self):
        first, second = Client(), Client()
        self.assertNotEqual(first.pid(), second.pid())
        self.assertTrue(first.release())
        self.assertGreater(second.pid(), 0)
        self.assertTrue(second.release())

    def test_gdbus_calls_the_server(self):
        done = subprocess.run(['gdbus', 'call', '--session', '--dest', BUS_NAME, '--object-path', OBJECT_PATH,
                               '--method', SERVER + '.RunScriptCommand', 'NewCase'],
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("[<''>]", done.stdout)
        subprocess.run(['gdbus', 'call', '--session', '--dest', BUS_NAME, '--object-path', OBJECT_PATH,
                        '--method', INSTANCE + '.Release'], capture_output=True, text=True, timeout=60)


if __name__ == '__main__':
    unittest.main(argv=[sys.argv[0]], verbosity=2)
